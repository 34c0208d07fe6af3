/*
 * Answers the questions a restore asks, using the command-line options or the terminal, and turns
 * its notices, errors and progress into console output. PreparaDestino and DefineDiscos run before
 * the restore: they set the test mode, the destination and the disk copies that the later answers
 * depend on. A question goes to the terminal when neither the mode nor an option settles it, and
 * without a terminal the answer is to refuse, skip or stop. Usage mistakes and refused backups are
 * also remembered, so that the command can choose the exit code and what to print after the engine
 * returns.
 */
#include "cli/InteracaoCli.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>

#include "cli/Interrupcao.h"
#include "cli/OrigemEDestino.h"
#include "cli/Saida.h"
#include "cli/SelecaoCli.h"
#include "cli/Sistema.h"
#include "cli/Terminal.h"
#include "dialogs/ModeloArvoreDeArquivos.h"
#include "dialogs/ModeloDestino.h"
#include "dialogs/ModeloListaDeArquivos.h"
#include "dialogs/ModeloListaDeVolumes.h"
#include "foundation/RegrasDeCaminho.h"
#include "foundation/Utilitarios.h"
#include "interacao/Perguntas.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "platform/Caminhos.h"

namespace {

using Relogio = std::chrono::steady_clock;

// Gives '\0' both for an empty line and for no line at all. Where the two must differ, the caller
// also tests the optional: Enter accepts a tape change, while end of input refuses it.
char PrimeiraLetra(const std::optional<std::string>& linha) {
    if (!linha || linha->empty()) {
        return '\0';
    }
    // The cast to unsigned char is required: std::tolower has undefined behaviour for a negative
    // char, which a UTF-8 byte can be.
    return static_cast<char>(std::tolower(static_cast<unsigned char>((*linha)[0])));
}

// symlink_status does not follow links, so a link whose target is gone still counts as existing. A
// path that cannot be converted, or whose status cannot be read, counts as absent.
bool ExisteNoDisco(const WideString& caminho) {
    std::string nativo;
    std::error_code ec;
    return plataforma::CaminhoNativo(caminho, nativo) == 0 &&
           std::filesystem::exists(std::filesystem::symlink_status(CaminhoFs(nativo), ec));
}

}  // namespace

// Progresso: uma linha em stderr, no máximo cinco vezes por segundo, só num
// terminal. Guarda também o arquivo sendo gravado: numa saída forçada pela
// interrupção, ele é apagado quando não existia antes.
class TInteracaoCli::Progresso : public TJanelaProgresso {
  public:
    Progresso(const TDadosProgresso& dados, bool mostrar)
        : pTotal(dados.tamanhoTotal),
          pArquivos(dados.quantArquivosTotal),
          pMostrar(mostrar),
          pLimpeza(nullptr) {}
    ~Progresso() override { TSaidaCli::Global().ApagaProgresso(); }
    void SetTamanhoParcial(int64_t valor) override { pParcial = valor; }
    // The engine's polling point: it redraws at the limited rate and returns false once an
    // interruption has been requested.
    bool ContinuaProcessando() override {
        Desenha(false);
        return !interrupcao::Pedida();
    }
    void Atualiza() override { Desenha(true); }
    // O ZIP dá o arquivo; a fita dá o arquivo como mensagem.
    void SetArquivo(const WideString& arquivo) override {
        pArquivo = arquivo;
        Acompanha(arquivo);
    }
    void SetMensagem(const WideString& mensagem) override {
        pMensagem = mensagem;
        // A message is taken as a path only while SetArquivo has given none; otherwise a plain
        // message would replace the file being tracked.
        if (pArquivo.empty()) {
            Acompanha(mensagem);
        }
    }
    void SetQuantArquivosParcial(int64_t quantidade) override {
        pFeitos = quantidade;
        Acompanha(WideString());  // terminado (bem ou mal, o motor já cuidou dele)
    }

  private:
    // Has to be called before the file is created, because a file already on disk is taken as the
    // user's own and gets no cleanup. An empty, unconvertible or existing path also drops the
    // cleanup of the previous file.
    void Acompanha(const WideString& caminho) {
        std::string nativo;
        if (caminho.empty() || plataforma::CaminhoNativo(caminho, nativo) != 0 ||
            ExisteNoDisco(caminho)) {
            pLimpeza.Define(nullptr);
            return;
        }
        // nativo is captured by value, since the cleanup can run long after this function has
        // returned. The error_code form of remove keeps a failed deletion from throwing.
        pLimpeza.Define([nativo] {
            std::error_code ec;
            std::filesystem::remove(CaminhoFs(nativo), ec);
        });
    }

    void Desenha(bool sempre) {
        TSaidaCli& saida = TSaidaCli::Global();
        if (!pMostrar) {
            return;
        }
        const auto agora = Relogio::now();
        // The 200 ms wait applies only while the progress line is on screen; if a message has
        // erased it, the next call draws it again at once.
        if (!sempre && saida.ProgressoNaTela() &&
            agora - pUltimo < std::chrono::milliseconds(200)) {
            return;
        }
        pUltimo = agora;
        // A zero total shows 0% instead of dividing by zero. With 150 of 200 bytes this gives 75;
        // a partial size above the total is cut to 100 when printed.
        const int pct = pTotal > 0 ? static_cast<int>(pParcial * 100 / pTotal) : 0;
        const WideString& item = pArquivo.empty() ? pMensagem : pArquivo;
        // Only the last 50 characters at most are kept, so a long path still shows its file name.
        const std::string nome = FimDoTexto(NomeParaTerminal(saida.Nativo(item)), 50);
        // Holds the numbers alone: two 64-bit values take at most 20 characters each, so 96 is
        // enough. The name is joined later, as a std::string.
        char linha[96];
        std::snprintf(linha, sizeof linha, "%3d%%  %lld/%lld  ", pct > 100 ? 100 : pct,
                      static_cast<long long>(pFeitos), static_cast<long long>(pArquivos));
        saida.DesenhaProgresso(linha + nome);
    }

    int64_t pTotal, pArquivos, pParcial = 0, pFeitos = 0;
    WideString pArquivo, pMensagem;
    bool pMostrar;
    Relogio::time_point pUltimo{};
    interrupcao::TLimpezaForcada pLimpeza;
};

// Shows nothing during the search; its one effect is to let an interruption stop it through
// SetProgress.
class TInteracaoCli::Pesquisa : public TJanelaPesquisa {
  public:
    void SetData(int64_t, int64_t) override {}
    void SetParcial(int64_t) override {}
    void SetTotal(int64_t) override {}
    bool SetProgress() override { return !interrupcao::Pedida(); }
    void AtualizaForm() override {}
};

TInteracaoCli::TInteracaoCli(const TOpcoesCli& opcoes)
    : pOpcoes(opcoes), pTerminal(TerminalParaPerguntas()) {}

TInteracaoCli::~TInteracaoCli() = default;

void TInteracaoCli::DefineDiscos(std::string link, std::vector<std::string> discos) {
    pLink = std::move(link);
    pDiscos = std::move(discos);
    // With an empty list, size() - 1 would wrap around to a huge index, so no current copy is set.
    if (!pDiscos.empty()) {
        MostraLinkComo(pDiscos.size() - 1);
    }
}

WideString TInteracaoCli::Copia(size_t n) const {
    return texto::DeUtf8(TextoFs(std::filesystem::absolute(CaminhoFs(pDiscos.at(n)))));
}

// Does not move the link; it records which copy the link now stands for and makes messages show
// that copy's path in place of the temporary one. Call it only after ApontaLink has succeeded.
void TInteracaoCli::MostraLinkComo(size_t n) {
    pCopiaAtual = n;
    TSaidaCli::Global().DefineTroca(plataforma::CaminhoDoPrograma(pLink), Copia(n));
}

void TInteracaoCli::ModoTeste() {
    pTeste = true;
    pSemDestino = true;
}

// Sets pDestino for a test, for standard output or for --destino. With none of these it stays as
// it was, which is the case of --local-original.
void TInteracaoCli::PreparaDestino(bool testar) {
    if (testar) {
        ModoTeste();
    }
    if (testar || pOpcoes.saidaPadrao) {
        pSemDestino = true;
        // O teste e a saída padrão não gravam arquivos: a pasta só dá os nomes às
        // entradas, e nas mensagens elas aparecem pelo nome no backup.
        const WideString pasta = W("Z:\\kap-restaura-cli-testar\\");
        DefineDestino(pasta);
        // Replacing the folder with empty text makes an entry under it, such as docs\a.txt, appear
        // in messages as just docs\a.txt.
        TSaidaCli::Global().DefineTroca(pasta, WideString());
    } else if (pOpcoes.destino) {
        DefineDestino(plataforma::CaminhoDoPrograma(*pOpcoes.destino));
    }
}

void TInteracaoCli::Informa(const WideString& texto) {
    if (!pOpcoes.quieto) {
        TSaidaCli::Global().Mensagem(texto);
    }
}

void TInteracaoCli::Erro(const WideString& texto) {
    TSaidaCli::Global().Erro(texto);
}

void TInteracaoCli::RecusaBackup(const WideString& mensagem) {
    pBackupRecusado = true;
    Erro(mensagem);
}

// Keeps the first mistake only, since later ones may be consequences of it. Nothing is printed
// here: the command reads the text at the end.
void TInteracaoCli::UsoErrado(const std::string& mensagem) {
    if (pErroDeUso.empty()) {
        pErroDeUso = mensagem;
    }
}

namespace {

// Uma caixa de mensagem não é pergunta: as perguntas têm métodos próprios. Se uma
// caixa com escolha chegar aqui, a resposta é a que não faz nada (Cancelar, Não).
int RespostaSegura(uint32_t flags) {
    // The low four bits of flags choose the buttons and the next four the icon, which is why
    // ExibeMensagem masks with 0xF0 and this function with 0xF.
    switch (flags & 0xF) {
        case estilo::kOKCancelar:
            return botao::kCancelar;
        case estilo::kSimNao:
            return botao::kNao;
        default:
            return botao::kOK;
    }
}

}  // namespace

int TInteracaoCli::ExibeMensagem(const WideString& texto, const WideString& caption,
                                 uint32_t flags) {
    // Erro, ou aviso que encerra a execução ("Não há nenhum volume de backup na fita.").
    const uint32_t icone = flags & 0xF0;
    if (icone == estilo::kIconeErro || icone == estilo::kIconeAviso) {
        Erro(texto);
    } else {
        Informa(texto);
    }
    return RespostaSegura(flags);
}

// Does not wait: the reply is immediate and ocorreuTimeout is false. In test mode the text is not
// shown either.
int TInteracaoCli::ExibeMensagemComTimeout(const WideString& texto, const WideString& caption,
                                           uint32_t flags, bool usarTimeout, double tempoDeEspera,
                                           bool& ocorreuTimeout, bool botaoCancel) {
    ocorreuTimeout = false;
    if (!pTeste) {
        Informa(texto);
    }
    return RespostaSegura(flags);
}

bool TInteracaoCli::PerguntaTrocaDeFita(const TPedidoDeFita& pedido, bool& ocorreuTimeout) {
    ocorreuTimeout = false;
    if (interrupcao::Pedida()) {
        return false;
    }
    const WideString texto = TextoDoProgramaNumaLinha(pedido.texto);
    if (pImagens > 0) {
        // O descarregamento já pôs a próxima imagem do magazine.
        const int64_t feitos = restauracao.arquivosRestaurados;
        // Any change in the number of restored files since the last request means the tapes are
        // advancing, so the count of fruitless requests starts again.
        if (feitos != pArquivosNoUltimoPedido) {
            pPedidosSeguidos = 0;
            pArquivosNoUltimoPedido = feitos;
        }
        // Allows two full rounds of the magazine without progress: with 3 images, six requests in
        // a row are accepted and the seventh fails. Without this limit, a missing tape would make
        // the requests repeat forever.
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

bool TInteracaoCli::PerguntaJuntarDuplicados() {
    // Juntar: a árvore restaura todos os nomes repetidos.
    Informa(TextoJuntarDuplicados() + u" Sim.");
    return true;
}

// Answers a disk request by pointing the link to another copy. Disks count from 0 here and from 1
// in messages: with two copies given, a request for disk 2 reports that #3 is missing.
bool TInteracaoCli::RespondeComCopia(const TPedidoDeDisco& pedido) {
    const bool ultimo = pedido.tipo == TPedidoDeDisco::Ultimo;
    const size_t n = ultimo ? pDiscos.size() - 1 : pedido.disco;
    const WideString disco = u"#" + texto::Decimal(static_cast<uint64_t>(n) + 1);
    if (n >= pDiscos.size()) {
        pFaltaCopia = true;
        Erro(W("falta a cópia do disco ") + disco + W(" (foram dadas ") +
             texto::Decimal(static_cast<uint64_t>(pDiscos.size())) +
             W("): dê com --disco uma cópia de cada disco, na ordem dos discos."));
        return false;
    }
    // A cópia que já está no lugar foi recusada: dá-la de novo não mudaria nada.
    if (n == pCopiaAtual) {
        const WideString copia = u"\"" + Copia(n) + u"\"";
        RecusaBackup(
            (ultimo ? W("A cópia ") + copia +
                          W(" não é o último disco de um backup gerado com o K.A.P Backup, ou "
                            "está corrompida.")
                    : W("A cópia ") + copia + W(" não é o disco ") + disco +
                          W(" deste backup, ou está corrompida.")) +
            W(" Dê com --disco uma cópia de cada disco, na ordem dos discos."));
        return false;
    }
    // If the link cannot be moved, pCopiaAtual is left alone, so no message claims that the new
    // copy is in place.
    if (!ApontaLink(CaminhoFs(pLink), CaminhoFs(pDiscos[n]))) {
        Erro(W("não foi possível apontar para o disco: ") + texto::DeUtf8(pDiscos[n]));
        return false;
    }
    // Recording the copy is what makes a second request for the same disk recognisable as a
    // refusal, and so ends the exchange instead of repeating it.
    MostraLinkComo(n);
    return true;
}

bool TInteracaoCli::PedeDisco(const TPedidoDeDisco& pedido) {
    if (interrupcao::Pedida()) {
        return false;
    }
    if (!pDiscos.empty()) {
        return RespondeComCopia(pedido);
    }
    // Asking for the last disk again means the file was not recognised. A request for any other
    // disk goes on to the terminal, where the user can change the disk.
    if (pedido.tipo == TPedidoDeDisco::Ultimo) {
        // Sem --disco não há outro disco a pôr: o arquivo não é do produto ou está danificado.
        RecusaBackup(u"O arquivo \"" + pArquivo +
                     W("\" não foi gerado pelo K.A.P Backup, ou está corrompido."));
        Informa(
            W("Se ele for um dos discos de um backup em vários discos, dê as cópias dos "
              "discos com --disco, na ordem."));
        return false;
    }
    const WideString texto = TextoDoProgramaNumaLinha(pedido.texto);
    if (!pTerminal) {
        Erro(texto);
        return false;
    }
    const auto r = PerguntaNoTerminal(ParaTerminal(texto) + "\n[Enter] OK, c Cancelar: ");
    return r && PrimeiraLetra(r) != 'c';
}

TRespostaSobrescrita TInteracaoCli::PerguntaSobrescrita(const TPerguntaSobrescrita& pergunta) {
    // Without a destination nothing on disk is at stake, so the overwrite policy is not consulted
    // and files are not counted as skipped.
    if (pSemDestino) {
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
        // With no one to ask, the existing file is kept and the restore goes on. The skip is
        // counted like a "no", even when --quieto hides the notice.
        Informa(W("já existe, não sobrescrito: ") + pergunta.arquivoOriginal);
        ++pNaoSobrescritos;
        return TRespostaSobrescrita::Nao;
    }
    const TSaidaCli& saida = TSaidaCli::Global();
    const auto r = PerguntaNoTerminal(
        "Trocar arquivo: " + NomeParaTerminal(saida.Nativo(pergunta.arquivoOriginal)) + " (" +
        ParaTerminal(pergunta.descricaoOriginal) +
        ")\nPelo arquivo: " + NomeParaTerminal(pergunta.arquivoNovo) + " (" +
        ParaTerminal(pergunta.descricaoNovo) + ")\n[s]im, sim para [t]odos, [n]ão, [c]ancelar: ");
    switch (PrimeiraLetra(r)) {
        case 's':
            return TRespostaSobrescrita::Sim;
        case 't':
            return TRespostaSobrescrita::SimParaTodos;
        case 'c':
            return TRespostaSobrescrita::Cancelar;
        default:
            // End of input cancels the restore, because further questions could not be answered
            // either; an empty or unknown answer just keeps this file.
            if (!r) {
                return TRespostaSobrescrita::Cancelar;
            }
            ++pNaoSobrescritos;
            return TRespostaSobrescrita::Nao;
    }
}

TRespostaContinuar TInteracaoCli::PerguntaContinuar(const TPerguntaContinuar& pergunta) {
    // The error is printed before any policy is applied, so it is seen even when the restore goes
    // on by itself.
    Erro(pergunta.fileName + u": " + pergunta.msg);
    // A test goes on after every error, whatever the error policy, so that one run reports all the
    // damaged entries it can reach.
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
        // Unlike the overwrite question, end of input and an unknown answer both mean "no" here.
        default:
            return TRespostaContinuar::Nao;
    }
}

// The password from the options wins over the terminal and is handed over without being checked
// here. When typed, an empty line is passed on as an empty text; only end of input returns false.
bool TInteracaoCli::PedeTexto(const TPedidoDeTexto& pedido, WideString& texto) {
    if (pOpcoes.senha) {
        texto = texto::DeUtf8(*pOpcoes.senha);
        return true;
    }
    if (!pTerminal) {
        Erro(
            W("o backup tem senha: informe --senha-arquivo ARQUIVO, --senha - (da entrada) ou a "
              "variável KAP_SENHA"));
        return false;
    }
    const auto r = PerguntaNoTerminal(ParaTerminal(pedido.prompt) + " ", pedido.mascarado);
    if (!r) {
        return false;
    }
    texto = texto::DeUtf8(*r);
    return true;
}

namespace {

// A unidade ("D:\") ou o compartilhamento ("\\servidor\pasta\") de um nome gravado
// com o caminho completo: a letra com ou sem os dois-pontos, como o ZIP e a fita
// gravam; outro primeiro nome é um compartilhamento gravado sem as barras.
WideString RaizGravada(WideString nome) {
    // Slashes are unified first so that a single separator is searched for below. For example,
    // C/dados/a.txt and C:\dados\a.txt both give C:\, while srv\pub\a.txt gives \\srv\pub\.
    std::replace(nome.begin(), nome.end(), u'/', u'\\');
    const bool unc = nome.compare(0, 2, u"\\\\") == 0;
    if (unc) {
        nome.erase(0, 2);
    }
    const size_t b1 = nome.find(u'\\');
    const WideString primeiro = nome.substr(0, b1);
    // An empty first name, or one starting with "?" as in \\?\C:\dados, gives no root, and the
    // caller then skips the check for that name.
    if (primeiro.empty() || primeiro[0] == u'?') {
        return WideString();
    }
    const bool letra = (primeiro.size() == 1 || (primeiro.size() == 2 && primeiro[1] == u':')) &&
                       ((primeiro[0] >= u'A' && primeiro[0] <= u'Z') ||
                        (primeiro[0] >= u'a' && primeiro[0] <= u'z'));
    // After two leading backslashes a single letter is a server name, not a drive, so it goes on
    // to the share case.
    if (letra && !unc) {
        return primeiro.substr(0, 1) + u":\\";
    }
    // A lone name with no separator cannot name both a server and a share, so it has no root.
    if (b1 == WideString::npos) {
        return WideString();
    }
    const size_t b2 = nome.find(u'\\', b1 + 1);
    return u"\\\\" + nome.substr(0, b2 == WideString::npos ? WideString::npos : b2) + u"\\";
}

}  // namespace

template <class Modelo>
bool TInteracaoCli::MarcaNoModelo(Modelo& modelo) {
    // Marks must be made before Resultado is read below: the roots are then checked for the chosen
    // entries only, and a missing drive used just by excluded files does not block the restore.
    const std::string erro = MarcaEntradas(modelo, pOpcoes.entradas, pOpcoes.exclusoes);
    if (!erro.empty()) {
        UsoErrado(erro);
        return false;
    }
    if (!pOpcoes.localOriginal || pSemDestino) {
        return true;
    }
    // No local original, cada unidade ou compartilhamento gravado tem de existir aqui.
    std::set<WideString> vistas;
    for (const auto& nome : modelo.Resultado().nomes) {
        const WideString raiz = RaizGravada(nome);
        if (raiz.empty() || !vistas.insert(raiz).second || RaizExiste(raiz)) {
            continue;
        }
        const bool unidade = raiz.size() == 3;
        const std::string raizMostrada =
            NomeParaTerminal(unidade ? raiz.substr(0, 2) : raiz.substr(0, raiz.size() - 1));
        const std::string sugestao = ComoTerARaiz(unidade, raizMostrada);
        UsoErrado(
            "--local-original: " + std::string(unidade ? "a unidade " : "o compartilhamento ") +
            raizMostrada + " dos caminhos gravados no backup não existe neste computador; " +
            (sugestao.empty() ? "" : sugestao + " ") + "ou use --destino");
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
    // Set before the search, so a volume number that is not found is not tried again on a later
    // call.
    pVolumesRespondidos = true;
    const auto& linhas = modelo.Linhas();
    for (size_t i = 0; i < linhas.size(); ++i) {
        // The option counts volumes from 1 and the model from 0: --volume 1 chooses the line whose
        // volume is 0.
        if (linhas[i].volume + 1 == *pOpcoes.volume) {
            modelo.Seleciona(i);
            // No local original a escolha dos arquivos passa pela porta, que confere
            // as unidades gravadas.
            const bool semSelecao = pOpcoes.entradas.empty() && pOpcoes.exclusoes.empty();
            // Marking everything skips the file selection, and with it the root check in
            // MarcaNoModelo. That is acceptable only with no filters and when files do not go back
            // to their original location.
            if (semSelecao && (pSemDestino || !pOpcoes.localOriginal)) {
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

// Fills in the destination model as a user would: the folder or original location first, then the
// options, and Confirma last, because it validates what was chosen. Each refusal is recorded as a
// usage error.
bool TInteracaoCli::EscolheDestino(TModeloDestino& modelo) {
    if (pOpcoes.destino && !pSemDestino) {
        const std::string problema = ProblemaDoDestino(*pOpcoes.destino);
        if (!problema.empty()) {
            UsoErrado(problema);
            return false;
        }
    }
    if (pOpcoes.localOriginal && !pSemDestino) {
        if (!modelo.PathCompleto()) {
            UsoErrado("este backup não guardou os caminhos completos: use --destino");
            return false;
        }
        modelo.EscolheLocalOriginal();
    } else {
        modelo.EscolhePasta();
        modelo.DefineTextoDestino(pDestino);
    }
    // The option is applied only where the model offers it; a hidden or disabled choice keeps the
    // model's own value.
    if (modelo.RestaurarPastas().visivel && modelo.RestaurarPastas().habilitado) {
        modelo.MarcaRestaurarPastas(!pOpcoes.semPastas);
    }
    if (modelo.RestaurarACL().visivel && modelo.RestaurarACL().habilitado) {
        modelo.MarcaRestaurarACL(!pOpcoes.semAcl);
    }
    const TValidacaoDestino v = modelo.Confirma();
    if (!v.ok) {
        UsoErrado("--destino: " +
                  ParaTerminal(TSaidaCli::Global().Nativo(TextoDoProgramaNumaLinha(v.mensagem))));
        return false;
    }
    return true;
}

bool TInteracaoCli::PedeSenhaVolume(const TModeloSenha& modelo) {
    if (pOpcoes.senha) {
        // A password from the options gets a single try, since asking again would give the same
        // text. pSenhaErrada tells this failure apart from a user who cancels at the prompt below.
        if (modelo.Confere(texto::DeUtf8(*pOpcoes.senha))) {
            return true;
        }
        pSenhaErrada = true;
        Erro(TModeloSenha::MensagemIncorreta());
        return false;
    }
    if (!pTerminal) {
        pSenhaErrada = true;
        Erro(
            W("o volume tem senha: informe --senha-arquivo ARQUIVO, --senha - (da entrada) ou a "
              "variável KAP_SENHA"));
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
    // An open window is reused and the new dados are ignored. The object exists even when nothing
    // is drawn, because it also relays interruptions and holds the cleanup of the file being
    // written.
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
    // The action runs on the calling thread; the lock only makes such calls take turns. It is
    // recursive so that an action can call this method again without blocking itself.
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    acao();
}
