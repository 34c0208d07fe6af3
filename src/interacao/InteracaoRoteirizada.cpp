#include "interacao/InteracaoRoteirizada.h"

#include "interacao/Perguntas.h"

const char* NomeDoTipo(TTipoPergunta tipo) {
    switch (tipo) {
        case TTipoPergunta::Mensagem:
            return "mensagem";
        case TTipoPergunta::MensagemComTimeout:
            return "mensagem com timeout";
        case TTipoPergunta::Disco:
            return "pedido de disco";
        case TTipoPergunta::TrocaDeFita:
            return "troca de fita";
        case TTipoPergunta::JuntarDuplicados:
            return "juntar duplicados";
        case TTipoPergunta::Sobrescrita:
            return "sobrescrita";
        case TTipoPergunta::Continuar:
            return "continuar";
        case TTipoPergunta::Texto:
            return "texto";
        case TTipoPergunta::Arvore:
            return "árvore de arquivos";
        case TTipoPergunta::Lista:
            return "lista de arquivos";
        case TTipoPergunta::Volumes:
            return "volumes";
        case TTipoPergunta::Destino:
            return "destino";
        case TTipoPergunta::SenhaVolume:
            return "senha do volume";
    }
    return "?";
}

// Janelas: só registram o que o trabalho pede e respondem pelo roteiro.
class TInteracaoRoteirizada::Progresso : public TJanelaProgresso {
  public:
    explicit Progresso(TInteracaoRoteirizada& dono) : pDono(dono) {}
    void SetTamanhoParcial(int64_t valor) override {
        std::lock_guard<std::recursive_mutex> trava(pDono.pTrava);
        pDono.pTamanhosParciais.push_back(valor);
    }
    bool ContinuaProcessando() override { return pDono.ConsultaProgresso(); }
    void Atualiza() override {}
    void SetMensagem(const WideString& mensagem) override {
        std::lock_guard<std::recursive_mutex> trava(pDono.pTrava);
        pDono.pMensagensProgresso.push_back(mensagem);
    }

  private:
    TInteracaoRoteirizada& pDono;
};

class TInteracaoRoteirizada::Pesquisa : public TJanelaPesquisa {
  public:
    explicit Pesquisa(TInteracaoRoteirizada& dono) : pDono(dono) {}
    ~Pesquisa() override {
        std::lock_guard<std::recursive_mutex> trava(pDono.pTrava);
        pDono.pPesquisaAberta = false;
    }
    void SetData(int64_t, int64_t) override {}
    void SetParcial(int64_t) override {}
    void SetTotal(int64_t total) override {
        std::lock_guard<std::recursive_mutex> trava(pDono.pTrava);
        pDono.pTotalPesquisa = total;
    }
    bool SetProgress() override { return pDono.ConsultaPesquisa(); }
    void AtualizaForm() override {}

  private:
    TInteracaoRoteirizada& pDono;
};

void TInteracaoRoteirizada::RespondeMensagem(int b) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    pMensagens.push_back(b);
}

void TInteracaoRoteirizada::RespondeMensagemComTimeout(int b, bool ocorreuTimeout) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    pTimeouts.emplace_back(b, ocorreuTimeout);
}

void TInteracaoRoteirizada::RespondeDisco(bool ok, std::function<void()> antes) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    pDiscos.emplace_back(ok, std::move(antes));
}

void TInteracaoRoteirizada::RespondeTrocaDeFita(bool ok, bool ocorreuTimeout) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    pTrocasDeFita.emplace_back(ok, ocorreuTimeout);
}

void TInteracaoRoteirizada::RespondeJuntarDuplicados(bool juntar) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    pJuntarDuplicados.push_back(juntar);
}

void TInteracaoRoteirizada::RespondeSobrescrita(TRespostaSobrescrita resposta) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    pSobrescritas.push_back(resposta);
}

void TInteracaoRoteirizada::RespondeContinuar(TRespostaContinuar resposta) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    pContinuar.push_back(resposta);
}

void TInteracaoRoteirizada::RespondeTexto(std::optional<WideString> texto) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    pTextos.push_back(std::move(texto));
}

void TInteracaoRoteirizada::RespondeArvore(std::function<bool(TModeloArvoreDeArquivos&)> r) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    pArvores.push_back(std::move(r));
}

void TInteracaoRoteirizada::RespondeLista(std::function<bool(TModeloListaDeArquivos&)> r) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    pListas.push_back(std::move(r));
}

void TInteracaoRoteirizada::RespondeVolumes(std::function<bool(TModeloListaDeVolumes&)> r) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    pVolumes.push_back(std::move(r));
}

void TInteracaoRoteirizada::RespondeDestino(std::function<bool(TModeloDestino&)> r) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    pDestinos.push_back(std::move(r));
}

void TInteracaoRoteirizada::RespondeSenhaVolume(std::optional<WideString> senha) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    pSenhasVolume.push_back(std::move(senha));
}

void TInteracaoRoteirizada::CancelaProgressoNaConsulta(int n) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    pCancelaProgressoEm = n;
}

void TInteracaoRoteirizada::CancelaPesquisaNaConsulta(int n) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    pCancelaPesquisaEm = n;
}

template <class T>
T TInteracaoRoteirizada::Proxima(std::deque<T>& fila, TPerguntaRegistrada pergunta) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    pPerguntas.push_back(pergunta);
    if (fila.empty()) {
        std::string descricao = std::string("pergunta inesperada (") + NomeDoTipo(pergunta.tipo) +
                                "): " + texto::ParaUtf8(pergunta.texto);
        pInesperadas.push_back(descricao);
        throw EPerguntaInesperada(descricao);
    }
    T resposta = std::move(fila.front());
    fila.pop_front();
    return resposta;
}

int TInteracaoRoteirizada::ExibeMensagem(const WideString& texto, const WideString& caption,
                                         uint32_t flags) {
    return Proxima(pMensagens, {TTipoPergunta::Mensagem, texto, caption, flags});
}

int TInteracaoRoteirizada::ExibeMensagemComTimeout(const WideString& texto,
                                                   const WideString& caption, uint32_t flags,
                                                   bool usarTimeout, double tempoDeEspera,
                                                   bool& ocorreuTimeout, bool botaoCancel) {
    {
        std::lock_guard<std::recursive_mutex> trava(pTrava);
        pTemposDosAvisos.emplace_back(usarTimeout, tempoDeEspera);
    }
    auto resposta = Proxima(pTimeouts, {TTipoPergunta::MensagemComTimeout, texto, caption, flags});
    // Sem timeout ligado não há como ele ocorrer.
    ocorreuTimeout = usarTimeout && resposta.second;
    return resposta.first;
}

int TInteracaoRoteirizada::ExibeAvisoFinal(const WideString& texto,
                                           const std::vector<WideString>& falhas, bool usarTimeout,
                                           double tempoDeEspera, bool& ocorreuTimeout) {
    {
        std::lock_guard<std::recursive_mutex> trava(pTrava);
        pFalhasDosAvisosFinais.push_back(falhas);
    }
    return TInteracao::ExibeAvisoFinal(texto, falhas, usarTimeout, tempoDeEspera, ocorreuTimeout);
}

std::vector<std::vector<WideString>> TInteracaoRoteirizada::FalhasDosAvisosFinais() const {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    return pFalhasDosAvisosFinais;
}

bool TInteracaoRoteirizada::PedeDisco(const TPedidoDeDisco& pedido) {
    auto resposta = Proxima(
        pDiscos, {TTipoPergunta::Disco, pedido.texto, kTituloAplicacao, estilo::kAvisoOKCancelar});
    if (resposta.second) {
        resposta.second();
    }
    return resposta.first;
}

bool TInteracaoRoteirizada::PerguntaTrocaDeFita(const TPedidoDeFita& pedido, bool& ocorreuTimeout) {
    {
        std::lock_guard<std::recursive_mutex> trava(pTrava);
        pPedidosDeFita.push_back(pedido);
        if (pedido.comTempo) {
            pTemposDosAvisos.emplace_back(pedido.usarTimeout, pedido.tempoDeEspera);
        }
    }
    const auto resposta = Proxima(pTrocasDeFita, {TTipoPergunta::TrocaDeFita, pedido.texto,
                                                  pedido.titulo, estilo::kAvisoOKCancelar});
    // Sem caixa com tempo ligado não há como ele ocorrer.
    ocorreuTimeout = pedido.comTempo && pedido.usarTimeout && resposta.second;
    return resposta.first;
}

bool TInteracaoRoteirizada::PerguntaJuntarDuplicados() {
    return Proxima(pJuntarDuplicados, {TTipoPergunta::JuntarDuplicados, TextoJuntarDuplicados(),
                                       kTituloAplicacao, estilo::kAvisoSimNao});
}

TRespostaSobrescrita TInteracaoRoteirizada::PerguntaSobrescrita(
    const TPerguntaSobrescrita& pergunta) {
    return Proxima(pSobrescritas,
                   {TTipoPergunta::Sobrescrita, pergunta.arquivoOriginal, pergunta.arquivoNovo});
}

TRespostaContinuar TInteracaoRoteirizada::PerguntaContinuar(const TPerguntaContinuar& pergunta) {
    return Proxima(pContinuar, {TTipoPergunta::Continuar, pergunta.msg, pergunta.titulo});
}

bool TInteracaoRoteirizada::PedeTexto(const TPedidoDeTexto& pedido, WideString& texto) {
    auto resposta = Proxima(pTextos, {TTipoPergunta::Texto, pedido.prompt, pedido.titulo});
    if (!resposta) {
        return false;
    }
    texto = *resposta;
    return true;
}

bool TInteracaoRoteirizada::SelecionaArquivosArvore(TModeloArvoreDeArquivos& modelo) {
    return Proxima(pArvores, {TTipoPergunta::Arvore, u"Selecionar arquivos", {}})(modelo);
}

bool TInteracaoRoteirizada::SelecionaArquivosLista(TModeloListaDeArquivos& modelo) {
    return Proxima(pListas, {TTipoPergunta::Lista, u"Selecionar arquivos", {}})(modelo);
}

bool TInteracaoRoteirizada::SelecionaVolumes(TModeloListaDeVolumes& modelo) {
    return Proxima(pVolumes, {TTipoPergunta::Volumes, u"Volumes", {}})(modelo);
}

bool TInteracaoRoteirizada::EscolheDestino(TModeloDestino& modelo) {
    return Proxima(pDestinos, {TTipoPergunta::Destino, u"Restaurar backup", {}})(modelo);
}

bool TInteracaoRoteirizada::PedeSenhaVolume(const TModeloSenha& modelo) {
    for (;;) {
        auto senha = Proxima(pSenhasVolume, {TTipoPergunta::SenhaVolume, TModeloSenha::Rotulo(),
                                             TModeloSenha::Caption()});
        if (!senha) {
            return false;
        }
        if (modelo.Confere(*senha)) {
            return true;
        }
        std::lock_guard<std::recursive_mutex> trava(pTrava);
        pPerguntas.push_back({TTipoPergunta::Mensagem, TModeloSenha::MensagemIncorreta(),
                              kTituloAplicacao, TModeloSenha::kFlagsIncorreta});
    }
}

std::unique_ptr<TJanelaPesquisa> TInteracaoRoteirizada::AbreJanelaPesquisa(
    const WideString& mensagem, const WideString& arquivo, const WideString& caption) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    pPesquisaAberta = true;
    return std::make_unique<Pesquisa>(*this);
}

TJanelaProgresso& TInteracaoRoteirizada::AbreJanelaProgresso(const TDadosProgresso& dados) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    if (!pProgresso) {
        pProgresso = std::make_unique<Progresso>(*this);
        ++pAberturasProgresso;
    }
    return *pProgresso;
}

TJanelaProgresso* TInteracaoRoteirizada::JanelaProgresso() {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    return pProgresso.get();
}

void TInteracaoRoteirizada::FechaJanelaProgresso() {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    pProgresso.reset();
}

void TInteracaoRoteirizada::ProcessaMensagens() {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    ++pMensagensProcessadas;
}

void TInteracaoRoteirizada::ExecutaNaThreadDaInterface(const std::function<void()>& acao) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    acao();
}

bool TInteracaoRoteirizada::ConsultaProgresso() {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    ++pConsultasProgresso;
    return pCancelaProgressoEm == 0 || pConsultasProgresso < pCancelaProgressoEm;
}

bool TInteracaoRoteirizada::ConsultaPesquisa() {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    ++pConsultasPesquisa;
    return pCancelaPesquisaEm == 0 || pConsultasPesquisa < pCancelaPesquisaEm;
}

std::vector<TPerguntaRegistrada> TInteracaoRoteirizada::Perguntas() const {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    return pPerguntas;
}

std::vector<TPerguntaRegistrada> TInteracaoRoteirizada::PerguntasDoTipo(TTipoPergunta tipo) const {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    std::vector<TPerguntaRegistrada> r;
    for (const auto& p : pPerguntas) {
        if (p.tipo == tipo) {
            r.push_back(p);
        }
    }
    return r;
}

std::vector<std::string> TInteracaoRoteirizada::Inesperadas() const {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    return pInesperadas;
}

size_t TInteracaoRoteirizada::RespostasNaoUsadas() const {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    return pMensagens.size() + pTimeouts.size() + pDiscos.size() + pTrocasDeFita.size() +
           pJuntarDuplicados.size() + pSobrescritas.size() + pContinuar.size() + pTextos.size() +
           pArvores.size() + pListas.size() + pVolumes.size() + pDestinos.size() +
           pSenhasVolume.size();
}

std::vector<TPedidoDeFita> TInteracaoRoteirizada::PedidosDeFita() const {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    return pPedidosDeFita;
}

int TInteracaoRoteirizada::MensagensProcessadas() const {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    return pMensagensProcessadas;
}

int TInteracaoRoteirizada::ConsultasDeProgresso() const {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    return pConsultasProgresso;
}

std::vector<int64_t> TInteracaoRoteirizada::TamanhosParciais() const {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    return pTamanhosParciais;
}

int TInteracaoRoteirizada::ConsultasDePesquisa() const {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    return pConsultasPesquisa;
}

int64_t TInteracaoRoteirizada::TotalDaPesquisa() const {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    return pTotalPesquisa;
}

bool TInteracaoRoteirizada::PesquisaAberta() const {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    return pPesquisaAberta;
}

std::vector<WideString> TInteracaoRoteirizada::MensagensDeProgresso() const {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    return pMensagensProgresso;
}

int TInteracaoRoteirizada::AberturasDeProgresso() const {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    return pAberturasProgresso;
}

std::vector<std::pair<bool, double>> TInteracaoRoteirizada::TemposDosAvisos() const {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    return pTemposDosAvisos;
}
