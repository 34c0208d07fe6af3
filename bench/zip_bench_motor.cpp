// O nosso lado, rodado num processo filho: o motor TZIPFile com uma porta que não
// pergunta nada ao usuário ("sim para todos" na sobrescrita).
#include <memory>

#include "base/EstadoGlobal.h"
#include "foundation/Log.h"
#include "interacao/Interacao.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "platform/Caminhos.h"
#include "zip/ZipFile.h"
#include "zip_bench.h"

namespace benchzip {

namespace {

class PesquisaMuda : public TJanelaPesquisa {
  public:
    void SetData(int64_t, int64_t) override {}
    void SetParcial(int64_t) override {}
    void SetTotal(int64_t) override {}
    bool SetProgress() override { return true; }
    void AtualizaForm() override {}
};

class ProgressoMudo : public TJanelaProgresso {
  public:
    void SetTamanhoParcial(int64_t) override {}
    bool ContinuaProcessando() override { return true; }
    void Atualiza() override {}
};

// Sobrescreve tudo, não continua depois de erro, não tem senha nem diálogos.
class PortaSemPerguntas : public TInteracao {
  public:
    int ExibeMensagem(const WideString&, const WideString&, uint32_t) override {
        return botao::kOK;
    }
    int ExibeMensagemComTimeout(const WideString&, const WideString&, uint32_t, bool, double,
                                bool& ocorreuTimeout, bool) override {
        ocorreuTimeout = false;
        return botao::kOK;
    }
    TRespostaSobrescrita PerguntaSobrescrita(const TPerguntaSobrescrita&) override {
        return TRespostaSobrescrita::SimParaTodos;
    }
    TRespostaContinuar PerguntaContinuar(const TPerguntaContinuar&) override {
        return TRespostaContinuar::Nao;
    }
    bool PedeTexto(const TPedidoDeTexto&, WideString&) override { return false; }
    std::unique_ptr<TJanelaPesquisa> AbreJanelaPesquisa(const WideString&, const WideString&,
                                                        const WideString&) override {
        return std::make_unique<PesquisaMuda>();
    }
    TJanelaProgresso& AbreJanelaProgresso(const TDadosProgresso&) override {
        progresso = std::make_unique<ProgressoMudo>();
        return *progresso;
    }
    TJanelaProgresso* JanelaProgresso() override { return progresso.get(); }
    void FechaJanelaProgresso() override { progresso.reset(); }
    void ProcessaMensagens() override {}
    void ExecutaNaThreadDaInterface(const std::function<void()>& acao) override { acao(); }

  private:
    std::unique_ptr<ProgressoMudo> progresso;
};

WideString Programa(const fs::path& p) {
    return plataforma::CaminhoDoPrograma(p.string());
}

void Prepara(const fs::path& pastaLogs) {
    estado::ReiniciaTudo();
    DefinePastaDeLogsEConfiguracao(Programa(pastaLogs) + u"\\");
}

}  // namespace

void FilhoRestaura(const fs::path& zip, const fs::path& destino, const fs::path& pastaLogs) {
    Prepara(pastaLogs);
    PortaSemPerguntas porta;
    fs::create_directories(destino);
    const WideString pathDestino = Programa(destino) + u"\\";
    TZIPFile arquivo(Programa(zip), porta);
    arquivo.BeginExtracting();
    int64_t quantos = 0, bytes = 0;
    const TListaZIPEntry& lista = arquivo.ZIPDirectory(quantos, bytes, _OnlyFiles);
    std::vector<const TCentralDirectoryEntry*> ordem;
    for (const auto& e : lista) {
        ordem.push_back(e.pCentralDir);
    }
    arquivo.AnunciaOrdem(std::move(ordem));
    for (const auto& e : lista) {
        restauracao.bytesRestaurados +=
            arquivo.ExtractFile(e.NomeCompleto(), pathDestino, true, e.pCentralDir);
    }
    bool simParaTodos = false;
    arquivo.ExtractDirectories(pathDestino, simParaTodos);
    arquivo.EndExtracting();
}

void FilhoLista(const fs::path& zip, const fs::path& pastaLogs) {
    Prepara(pastaLogs);
    PortaSemPerguntas porta;
    TZIPFile arquivo(Programa(zip), porta);
    arquivo.BeginExtracting();
    int64_t quantos = 0, bytes = 0;
    arquivo.ZIPDirectory(quantos, bytes, _AllEntries);
}

}  // namespace benchzip
