#include "cli/InteracaoCli.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "cli/SelecaoCli.h"
#include "cli/Terminal.h"
#include "dialogs/ModeloArvoreDeArquivos.h"
#include "dialogs/ModeloDestino.h"
#include "dialogs/ModeloListaDeArquivos.h"
#include "dialogs/ModeloListaDeVolumes.h"
#include "foundation/Utilitarios.h"
#include "interacao/Perguntas.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "platform/Caminhos.h"

std::string ParaTerminal(const WideString& texto) {
    WideString t = texto;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == u'\r') {
            const bool par = i + 1 < t.size() && t[i + 1] == u'\n';
            t[i] = u'\n';
            if (par) {
                t.erase(i + 1, 1);
            }
        }
    }
    return texto::ParaUtf8(t);
}

namespace {

using Relogio = std::chrono::steady_clock;

char PrimeiraLetra(const std::optional<std::string>& linha) {
    if (!linha || linha->empty()) {
        return '\0';
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>((*linha)[0])));
}

}  // namespace

// Progresso: uma linha em stderr, no máximo cinco vezes por segundo, só num terminal.
class TInteracaoCli::Progresso : public TJanelaProgresso {
  public:
    Progresso(const TDadosProgresso& dados, bool mostrar)
        : pTotal(dados.tamanhoTotal), pArquivos(dados.quantArquivosTotal), pMostrar(mostrar) {}
    ~Progresso() override {
        if (pMostrar && pEscreveu) {
            std::fputs("\r\033[K", stderr);
        }
    }
    void SetTamanhoParcial(int64_t valor) override { pParcial = valor; }
    bool ContinuaProcessando() override {
        Desenha(false);
        return !InterrupcaoPedida();
    }
    void Atualiza() override { Desenha(true); }
    void SetArquivo(const WideString& arquivo) override { pArquivo = arquivo; }
    void SetMensagem(const WideString& mensagem) override {
        if (pArquivo.empty()) {
            pArquivo = mensagem;
        }
    }
    void SetQuantArquivosParcial(int64_t quantidade) override { pFeitos = quantidade; }

  private:
    void Desenha(bool sempre) {
        if (!pMostrar) {
            return;
        }
        const auto agora = Relogio::now();
        if (!sempre && pEscreveu && agora - pUltimo < std::chrono::milliseconds(200)) {
            return;
        }
        pUltimo = agora;
        pEscreveu = true;
        const int pct = pTotal > 0 ? static_cast<int>(pParcial * 100 / pTotal) : 0;
        std::string nome = ParaTerminal(pArquivo);
        if (nome.size() > 50) {
            nome = "..." + nome.substr(nome.size() - 47);
        }
        std::fprintf(stderr, "\r\033[K%3d%%  %lld/%lld  %s", pct > 100 ? 100 : pct,
                     static_cast<long long>(pFeitos), static_cast<long long>(pArquivos),
                     nome.c_str());
        std::fflush(stderr);
    }

    int64_t pTotal, pArquivos, pParcial = 0, pFeitos = 0;
    WideString pArquivo;
    bool pMostrar;
    bool pEscreveu = false;
    Relogio::time_point pUltimo{};
};

class TInteracaoCli::Pesquisa : public TJanelaPesquisa {
  public:
    void SetData(int64_t, int64_t) override {}
    void SetParcial(int64_t) override {}
    void SetTotal(int64_t) override {}
    bool SetProgress() override { return !InterrupcaoPedida(); }
    void AtualizaForm() override {}
};

TInteracaoCli::TInteracaoCli(const TOpcoesCli& opcoes)
    : pOpcoes(opcoes), pTerminal(TerminalParaPerguntas()) {}

TInteracaoCli::~TInteracaoCli() = default;

void TInteracaoCli::DefineDiscos(std::string link, std::vector<std::string> discos) {
    pLink = std::move(link);
    pDiscos = std::move(discos);
}

void TInteracaoCli::ModoTeste() {
    pTeste = true;
}

void TInteracaoCli::PreparaDestino(bool testar, const std::optional<std::string>& pastaDeTeste) {
    if (testar) {
        ModoTeste();
        DefineDestino(plataforma::CaminhoDoPrograma(pastaDeTeste.value_or(std::string())));
    } else if (pOpcoes.destino) {
        DefineDestino(plataforma::CaminhoDoPrograma(*pOpcoes.destino));
    }
}

void TInteracaoCli::Informa(const WideString& texto) {
    if (!pOpcoes.quieto) {
        std::fprintf(stderr, "%s\n", ParaTerminal(texto).c_str());
    }
}

void TInteracaoCli::Erro(const WideString& texto) {
    std::fprintf(stderr, "kap-restaura-cli: %s\n", ParaTerminal(texto).c_str());
}

void TInteracaoCli::UsoErrado(const std::string& mensagem) {
    if (pErroDeUso.empty()) {
        pErroDeUso = mensagem;
    }
}

int TInteracaoCli::ExibeMensagem(const WideString& texto, const WideString& caption,
                                 uint32_t flags) {
    const uint32_t botoes = flags & 0xF;
    if (botoes == estilo::kOKCancelar) {
        return PedeFita(texto) ? botao::kOK : botao::kCancelar;
    }
    if (botoes == estilo::kSimNao) {
        // A única pergunta sim/não: juntar os nomes repetidos (a árvore restaura todos).
        Informa(texto + u" Sim.");
        return botao::kSim;
    }
    if ((flags & 0xF0) == estilo::kIconeErro) {
        Erro(texto);
    } else {
        Informa(texto);
    }
    return botao::kOK;
}

int TInteracaoCli::ExibeMensagemComTimeout(const WideString& texto, const WideString& caption,
                                           uint32_t flags, bool usarTimeout, double tempoDeEspera,
                                           bool& ocorreuTimeout, bool botaoCancel) {
    ocorreuTimeout = false;
    if ((flags & 0xF) == estilo::kOKCancelar) {
        return PedeFita(texto) ? botao::kOK : botao::kCancelar;
    }
    if (!pTeste) {
        Informa(texto);
    }
    return botao::kOK;
}

bool TInteracaoCli::PedeFita(const WideString& texto) {
    if (pImagens > 0) {
        // O descarregamento já pôs a próxima imagem do magazine.
        const int64_t feitos = restauracao.arquivosRestaurados;
        if (feitos != pArquivosNoUltimoPedido) {
            pPedidosSeguidos = 0;
            pArquivosNoUltimoPedido = feitos;
        }
        if (++pPedidosSeguidos > static_cast<int>(2 * pImagens)) {
            Erro(texto + u" (nenhuma imagem do magazine serviu)");
            return false;
        }
        Informa(texto + u" OK (próxima imagem do magazine).");
        return true;
    }
    if (!pTerminal) {
        Erro(texto);
        return false;
    }
    const auto r = PerguntaNoTerminal(ParaTerminal(texto) + "\n[Enter] OK, c Cancelar: ");
    return r && PrimeiraLetra(r) != 'c';
}

bool TInteracaoCli::PedeDisco(const TPedidoDeDisco& pedido) {
    if (!pDiscos.empty()) {
        size_t n = pedido.tipo == TPedidoDeDisco::Ultimo ? pDiscos.size() - 1 : pedido.disco;
        if (n >= pDiscos.size()) {
            Erro(pedido.texto + u" (não há essa cópia de disco)");
            return false;
        }
        std::error_code ec;
        std::filesystem::remove(pLink, ec);
        std::filesystem::create_symlink(std::filesystem::absolute(pDiscos[n]), pLink, ec);
        if (ec) {
            Erro(W("não foi possível apontar para o disco: ") + texto::DeUtf8(pDiscos[n]));
            return false;
        }
        return true;
    }
    if (!pTerminal) {
        Erro(pedido.texto);
        return false;
    }
    const auto r = PerguntaNoTerminal(ParaTerminal(pedido.texto) + "\n[Enter] OK, c Cancelar: ");
    return r && PrimeiraLetra(r) != 'c';
}

TRespostaSobrescrita TInteracaoCli::PerguntaSobrescrita(const TPerguntaSobrescrita& pergunta) {
    if (pTeste) {
        return TRespostaSobrescrita::SimParaTodos;
    }
    switch (pOpcoes.sobrescrever) {
        case TPoliticaSobrescrever::Sempre:
            return TRespostaSobrescrita::SimParaTodos;
        case TPoliticaSobrescrever::Nunca:
            ++pNaoSobrescritos;
            return TRespostaSobrescrita::Nao;
        case TPoliticaSobrescrever::Perguntar:
            break;
    }
    if (!pTerminal) {
        Informa(W("já existe, não sobrescrito: ") + pergunta.arquivoOriginal);
        ++pNaoSobrescritos;
        return TRespostaSobrescrita::Nao;
    }
    const auto r = PerguntaNoTerminal("Trocar arquivo: " + ParaTerminal(pergunta.arquivoOriginal) +
                                      " (" + ParaTerminal(pergunta.descricaoOriginal) +
                                      ")\nPelo arquivo: " + ParaTerminal(pergunta.arquivoNovo) +
                                      " (" + ParaTerminal(pergunta.descricaoNovo) +
                                      ")\n[s]im, sim para [t]odos, [n]ão, [c]ancelar: ");
    switch (PrimeiraLetra(r)) {
        case 's':
            return TRespostaSobrescrita::Sim;
        case 't':
            return TRespostaSobrescrita::SimParaTodos;
        case 'c':
            return TRespostaSobrescrita::Cancelar;
        default:
            if (!r) {
                return TRespostaSobrescrita::Cancelar;
            }
            ++pNaoSobrescritos;
            return TRespostaSobrescrita::Nao;
    }
}

TRespostaContinuar TInteracaoCli::PerguntaContinuar(const TPerguntaContinuar& pergunta) {
    Erro(pergunta.fileName + u": " + pergunta.msg);
    if (pTeste) {
        return TRespostaContinuar::Sim;
    }
    switch (pOpcoes.emErro) {
        case TPoliticaErro::Continuar:
            return TRespostaContinuar::Sim;
        case TPoliticaErro::Parar:
            return TRespostaContinuar::Nao;
        case TPoliticaErro::Perguntar:
            break;
    }
    if (!pTerminal) {
        return TRespostaContinuar::Nao;
    }
    const auto r = PerguntaNoTerminal("[s]im, sim para [t]odos, [n]ão: ");
    switch (PrimeiraLetra(r)) {
        case 's':
            return TRespostaContinuar::Sim;
        case 't':
            return TRespostaContinuar::SimParaTodos;
        default:
            return TRespostaContinuar::Nao;
    }
}

bool TInteracaoCli::PedeTexto(const TPedidoDeTexto& pedido, WideString& texto) {
    if (pOpcoes.senha) {
        texto = texto::DeUtf8(*pOpcoes.senha);
        return true;
    }
    if (!pTerminal) {
        Erro(W("o backup tem senha: informe --senha"));
        return false;
    }
    const auto r = PerguntaNoTerminal(ParaTerminal(pedido.prompt) + " ", pedido.mascarado);
    if (!r) {
        return false;
    }
    texto = texto::DeUtf8(*r);
    return true;
}

template <class Modelo>
bool TInteracaoCli::MarcaNoModelo(Modelo& modelo) {
    const std::string erro =
        MarcaEntradas(modelo, pTeste ? std::vector<std::string>{} : pOpcoes.entradas);
    if (!erro.empty()) {
        UsoErrado(erro);
        return false;
    }
    return true;
}

bool TInteracaoCli::SelecionaArquivosArvore(TModeloArvoreDeArquivos& modelo) {
    return MarcaNoModelo(modelo);
}

bool TInteracaoCli::SelecionaArquivosLista(TModeloListaDeArquivos& modelo) {
    return MarcaNoModelo(modelo);
}

bool TInteracaoCli::SelecionaVolumes(TModeloListaDeVolumes& modelo) {
    if (pVolumesRespondidos || !pOpcoes.volume) {
        return false;  // um volume por execução
    }
    pVolumesRespondidos = true;
    const auto& linhas = modelo.Linhas();
    for (size_t i = 0; i < linhas.size(); ++i) {
        if (linhas[i].volume + 1 == *pOpcoes.volume) {
            modelo.Seleciona(i);
            if (pTeste || pOpcoes.entradas.empty()) {
                modelo.MarcaTodos();
            } else {
                modelo.MarcaSelecionar();
            }
            return true;
        }
    }
    UsoErrado("a fita não tem o volume " + std::to_string(*pOpcoes.volume) + " (há " +
              std::to_string(linhas.size()) + ")");
    return false;
}

bool TInteracaoCli::EscolheDestino(TModeloDestino& modelo) {
    if (pOpcoes.localOriginal && !pTeste) {
        if (!modelo.PathCompleto()) {
            UsoErrado("este backup não guardou os caminhos completos: use --destino");
            return false;
        }
        modelo.EscolheLocalOriginal();
    } else {
        modelo.EscolhePasta();
        modelo.DefineTextoDestino(pDestino);
    }
    if (modelo.RestaurarPastas().visivel && modelo.RestaurarPastas().habilitado) {
        modelo.MarcaRestaurarPastas(!pOpcoes.semPastas);
    }
    if (modelo.RestaurarACL().visivel && modelo.RestaurarACL().habilitado) {
        modelo.MarcaRestaurarACL(!pOpcoes.semAcl);
    }
    const TValidacaoDestino v = modelo.Confirma();
    if (!v.ok) {
        UsoErrado("--destino: " + ParaTerminal(v.mensagem));
        return false;
    }
    return true;
}

bool TInteracaoCli::PedeSenhaVolume(const TModeloSenha& modelo) {
    if (pOpcoes.senha) {
        if (modelo.Confere(texto::DeUtf8(*pOpcoes.senha))) {
            return true;
        }
        pSenhaErrada = true;
        Erro(TModeloSenha::MensagemIncorreta());
        return false;
    }
    if (!pTerminal) {
        pSenhaErrada = true;
        Erro(W("o volume tem senha: informe --senha"));
        return false;
    }
    for (;;) {
        const auto r = PerguntaNoTerminal("Senha do volume (vazio cancela): ", true);
        if (!r || r->empty()) {
            return false;
        }
        if (modelo.Confere(texto::DeUtf8(*r))) {
            return true;
        }
        Erro(TModeloSenha::MensagemIncorreta());
    }
}

std::unique_ptr<TJanelaPesquisa> TInteracaoCli::AbreJanelaPesquisa(const WideString& mensagem,
                                                                   const WideString& arquivo,
                                                                   const WideString& caption) {
    return std::make_unique<Pesquisa>();
}

TJanelaProgresso& TInteracaoCli::AbreJanelaProgresso(const TDadosProgresso& dados) {
    if (!pProgresso) {
        pProgresso = std::make_unique<Progresso>(dados, ErrosNoTerminal() && !pOpcoes.quieto);
    }
    return *pProgresso;
}

TJanelaProgresso* TInteracaoCli::JanelaProgresso() {
    return pProgresso.get();
}

void TInteracaoCli::FechaJanelaProgresso() {
    pProgresso.reset();
}

void TInteracaoCli::ExecutaNaThreadDaInterface(const std::function<void()>& acao) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    acao();
}
