#include "qt/InteracaoQt.h"

#include <QApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

#include "dialogs/ModeloArvoreDeArquivos.h"
#include "dialogs/ModeloDestino.h"
#include "dialogs/ModeloListaDeArquivos.h"
#include "dialogs/ModeloListaDeVolumes.h"
#include "foundation/Erros.h"
#include "interacao/Perguntas.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "qt/ApoioQt.h"
#include "qt/CaixaDeMensagem.h"
#include "qt/MessageComTimeoutForm.h"
#include "qt/PerguntasForms.h"
#include "qt/PesquisaBaseForm.h"
#include "qt/ProgressBackupForm.h"
#include "qt/RestaurarItemForm.h"
#include "qt/SelecionaArquivosArvoreForm.h"
#include "qt/SelecionaArquivosForm.h"
#include "qt/SelecionaBVForm.h"
#include "qt/TextoQt.h"
#include "qt/WaitForm.h"

namespace {

// Uma janela não modal que o objeto devolvido fecha ao ser liberado.
template <class Janela>
class TJanelaFechavel : public TJanelaPesquisa {
  public:
    explicit TJanelaFechavel(Janela* j) : pJanela(j) {}
    ~TJanelaFechavel() override { delete pJanela.data(); }
    void SetData(int64_t min, int64_t max) override {
        if (pJanela)
            pJanela->SetData(min, max);
    }
    void SetParcial(int64_t p) override {
        if (pJanela)
            pJanela->SetParcial(p);
    }
    void SetTotal(int64_t t) override {
        if (pJanela)
            pJanela->SetTotal(t);
    }
    bool SetProgress() override { return pJanela ? pJanela->SetProgress() : false; }
    void AtualizaForm() override {
        if (pJanela)
            pJanela->AtualizaForm();
    }

  private:
    QPointer<Janela> pJanela;
};

}  // namespace

TInteracaoQt::TInteracaoQt(QWidget* principal) : pPrincipal(principal) {}

TInteracaoQt::~TInteracaoQt() {
    *pEncerrando = true;
    delete pProgresso.data();
}

QWidget* TInteracaoQt::Dono() const {
    if (QWidget* ativa = QApplication::activeWindow()) {
        return ativa;
    }
    return pPrincipal.data();
}

int TInteracaoQt::ExibeMensagem(const WideString& texto, const WideString& caption,
                                uint32_t flags) {
    return ExibeMensagemQt(texto, caption, flags, Dono());
}

int TInteracaoQt::ExibeMensagemComTimeout(const WideString& texto, const WideString& caption,
                                          uint32_t flags, bool usarTimeout, double tempoDeEspera,
                                          bool& ocorreuTimeout, bool botaoCancel) {
    if (!usarTimeout) {
        ocorreuTimeout = false;
        return ExibeMensagem(texto, caption, flags);
    }
    TMessageComTimeoutForm janela(Dono(), texto, caption, flags, tempoDeEspera, botaoCancel,
                                  RelogioDoSistema(), intervaloDoAvisoMs);
    int r = janela.exec();
    ocorreuTimeout = janela.ocorreuTimeout();
    return r;
}

int TInteracaoQt::ExibeAvisoFinal(const WideString& texto, const std::vector<WideString>& falhas,
                                  bool usarTimeout, double tempoDeEspera, bool& ocorreuTimeout) {
    if (falhas.empty()) {
        return TInteracao::ExibeAvisoFinal(texto, falhas, usarTimeout, tempoDeEspera,
                                           ocorreuTimeout);
    }
    TMessageComTimeoutForm janela(Dono(), texto, kTituloAplicacao, estilo::kAviso, tempoDeEspera,
                                  false, RelogioDoSistema(), intervaloDoAvisoMs, falhas);
    const int r = janela.exec();
    ocorreuTimeout = janela.ocorreuTimeout();
    return r;
}

void TInteracaoQt::TrazAplicacaoParaFrente() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) {
            w->raise();
        }
    }
    if (pPrincipal) {
        pPrincipal->activateWindow();
    }
}

TRespostaSobrescrita TInteracaoQt::PerguntaSobrescrita(const TPerguntaSobrescrita& pergunta) {
    TConfirmFileOverwriteForm janela(nullptr, pergunta);
    janela.exec();
    return janela.Resposta();
}

TRespostaContinuar TInteracaoQt::PerguntaContinuar(const TPerguntaContinuar& pergunta) {
    TMessageSimParaTotosForm janela(nullptr, pergunta);
    janela.exec();
    return janela.Resposta();
}

bool TInteracaoQt::PedeTexto(const TPedidoDeTexto& pedido, WideString& texto) {
    TInputStrForm janela(Dono(), pedido);
    if (janela.exec() != QDialog::Accepted) {
        return false;
    }
    texto = janela.GetStr();
    return true;
}

bool TInteracaoQt::SelecionaArquivosArvore(TModeloArvoreDeArquivos& modelo) {
    TSelecionaArquivosArvoreForm janela(Dono(), modelo);
    return janela.exec() == QDialog::Accepted;
}

bool TInteracaoQt::SelecionaArquivosLista(TModeloListaDeArquivos& modelo) {
    TSelecionaArquivosForm janela(Dono(), modelo);
    return janela.exec() == QDialog::Accepted;
}

bool TInteracaoQt::SelecionaVolumes(TModeloListaDeVolumes& modelo) {
    TSelecionaBVForm janela(Dono(), modelo);
    return janela.exec() == QDialog::Accepted;
}

bool TInteracaoQt::EscolheDestino(TModeloDestino& modelo) {
    TRestaurarItemForm janela(pPrincipal ? pPrincipal.data() : Dono(), modelo);
    return janela.exec() == QDialog::Accepted;
}

bool TInteracaoQt::PedeSenhaVolume(const TModeloSenha& modelo) {
    TSenhaForm janela(nullptr, modelo);
    return janela.exec() == QDialog::Accepted;
}

std::unique_ptr<TJanelaPesquisa> TInteracaoQt::AbreJanelaEspera(const WideString& mensagem) {
    TWaitForm* janela = CriaWaitForm(pPrincipal ? pPrincipal.data() : Dono());
    janela->Atualiza(mensagem, false);
    return std::make_unique<TJanelaFechavel<TWaitForm>>(janela);
}

std::unique_ptr<TJanelaPesquisa> TInteracaoQt::AbreJanelaPesquisa(const WideString& mensagem,
                                                                  const WideString& arquivo,
                                                                  const WideString& caption) {
    auto* janela =
        new TPesquisaBaseForm(pPrincipal ? pPrincipal.data() : Dono(), caption, mensagem, arquivo);
    MostraEPinta(janela);
    return std::make_unique<TJanelaFechavel<TPesquisaBaseForm>>(janela);
}

TJanelaProgresso& TInteracaoQt::AbreJanelaProgresso(const TDadosProgresso& dados) {
    if (!pProgresso) {
        pProgresso = new TProgressBackupForm(pPrincipal ? pPrincipal.data() : nullptr);
    }
    pProgresso->Prepara(dados);
    MostraEPinta(pProgresso);
    return *pProgresso;
}

TJanelaProgresso* TInteracaoQt::JanelaProgresso() {
    return pProgresso.data();
}

void TInteracaoQt::FechaJanelaProgresso() {
    delete pProgresso.data();
    pProgresso = nullptr;
}

void TInteracaoQt::ProcessaMensagens() {
    QCoreApplication::processEvents();
}

namespace {

// Um pedido de uma thread de trabalho: a ação só roda na interface se quem pediu
// ainda espera por ela.
struct TPedidoDaThread {
    std::mutex trava;
    std::condition_variable mudou;
    bool iniciado = false, terminado = false, desistiu = false;
    std::exception_ptr erro;
};

constexpr auto kIntervaloDaEspera = std::chrono::milliseconds(100);

}  // namespace

void TInteracaoQt::ExecutaNaThreadDaInterface(const std::function<void()>& acao) {
    if (!qApp || QThread::currentThread() == qApp->thread()) {
        acao();
        return;
    }
    auto pedido = std::make_shared<TPedidoDaThread>();
    // A ação é referenciada, não copiada: quem pediu só volta depois que ela
    // terminou ou depois de desistir antes de ela começar.
    QMetaObject::invokeMethod(
        qApp,
        [pedido, &acao] {
            {
                std::lock_guard<std::mutex> trava(pedido->trava);
                if (pedido->desistiu) {
                    return;
                }
                pedido->iniciado = true;
            }
            std::exception_ptr erro;
            try {
                acao();
            } catch (...) {
                erro = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> trava(pedido->trava);
                pedido->erro = erro;
                pedido->terminado = true;
            }
            pedido->mudou.notify_all();
        },
        Qt::QueuedConnection);
    const std::shared_ptr<std::atomic<bool>> encerrando = pEncerrando;
    std::unique_lock<std::mutex> trava(pedido->trava);
    while (!pedido->terminado) {
        pedido->mudou.wait_for(trava, kIntervaloDaEspera);
        // Parada pedida (ou interface fechando) antes de a ação começar: ela não
        // roda mais, e a thread para como num cancelamento do usuário.
        if (!pedido->iniciado && !pedido->terminado &&
            (restauracao.cancelamentoPedido || *encerrando)) {
            pedido->desistiu = true;
            throw EUserCancel();
        }
    }
    if (pedido->erro) {
        std::rethrow_exception(pedido->erro);
    }
}
