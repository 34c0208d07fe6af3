#include "zip/LeituraAdiantada.h"

#include <algorithm>
#include <optional>

#include "zip/LeituraDoMembro.h"
#include "zip/RegistrosLeitura.h"

namespace {

// Quantas entradas adiante o motor pode pular (não sobrescritas) sem perder a fila.
constexpr size_t kJanelaDeBusca = 64;
// Pedaços entregues à saída: uma gravação por arquivo pequeno.
constexpr size_t kPedacoDeEntrega = 256 * 1024;

// Os bytes restaurados na memória, até kMaiorMembro.
class TSaidaNaMemoria final : public TSaidaDecodificador {
  public:
    explicit TSaidaNaMemoria(std::vector<uint8_t>& bytes) : pBytes(bytes) {}
    bool Grava(const uint8_t* buffer, size_t tamanho) override {
        if (pBytes.size() + tamanho > static_cast<size_t>(TLeituraAdiantada::kMaiorMembro)) {
            pNaoCoube = true;
            return false;
        }
        pBytes.insert(pBytes.end(), buffer, buffer + tamanho);
        return true;
    }
    TStatusDecodificacao Motivo() const override {
        return pNaoCoube ? TStatusDecodificacao::PrecisaSaida : TStatusDecodificacao::Concluida;
    }
    bool NaoCoube() const { return pNaoCoube; }

  private:
    std::vector<uint8_t>& pBytes;
    bool pNaoCoube = false;
};

}  // namespace

TStatusDecodificacao TMembroAdiantado::GravaEm(TSaidaDecodificador& saida) const {
    for (size_t i = 0; i < bytes.size(); i += kPedacoDeEntrega) {
        if (!saida.Grava(bytes.data() + i, std::min(kPedacoDeEntrega, bytes.size() - i))) {
            return saida.Motivo();
        }
    }
    return status;
}

bool TLeituraAdiantada::Cabe(const TCentralDirectoryEntry& entry) {
    return entry.pUncompressedSize >= 0 && entry.pUncompressedSize <= kMaiorMembro &&
           entry.pCompressedSize >= 0 && entry.pCompressedSize <= kMaiorMembro;
}

TLeituraAdiantada::TLeituraAdiantada(plataforma::Arquivo arquivo, WideString nomeZip, bool unicode,
                                     WideString senha,
                                     std::vector<const TCentralDirectoryEntry*> ordem)
    : pArquivo(std::move(arquivo)),
      pNomeZip(std::move(nomeZip)),
      pUnicode(unicode),
      pSenha(std::move(senha)),
      pOrdem(std::move(ordem)) {
    {
        std::lock_guard<std::mutex> trava(pTrava);
        Enfileira();
    }
    pThread = std::thread([this] { Trabalha(); });
}

TLeituraAdiantada::~TLeituraAdiantada() {
    {
        std::lock_guard<std::mutex> trava(pTrava);
        pParar = true;
    }
    pTemPedido.notify_all();
    pThread.join();
}

bool TLeituraAdiantada::HaTrabalhoParaAcordar() const {
    if (pParaFazer.empty()) {
        return false;
    }
    // Metade da fila por ler, o fim da ordem, ou o motor esperando um membro: acordar
    // a thread a cada membro pequeno que entra na fila custaria uma troca de
    // contexto por arquivo, de cada lado.
    return pMotorEspera || pParaFazer.size() * 2 >= pFila.size() || pProximo >= pOrdem.size();
}

void TLeituraAdiantada::Enfileira() {
    pProximo = std::max(pProximo, pCursor);
    while (pProximo < pOrdem.size() && pFila.size() < kMembrosNaFila && pEmMemoria < kMemoria) {
        const size_t i = pProximo++;
        const TCentralDirectoryEntry* e = pOrdem[i];
        if (e == nullptr || !Cabe(*e)) {
            continue;
        }
        auto p = std::make_shared<Pedido>();
        p->entry = e;
        p->indice = i;
        p->memoria = e->pUncompressedSize + 1;
        pEmMemoria += p->memoria;
        pFila.push_back(p);
        pParaFazer.push_back(std::move(p));
    }
}

std::unique_ptr<TMembroAdiantado> TLeituraAdiantada::Retira(const TCentralDirectoryEntry& entry) {
    std::unique_lock<std::mutex> trava(pTrava);
    const size_t fim = std::min(pOrdem.size(), pCursor + kJanelaDeBusca);
    size_t i = pCursor;
    while (i < fim && pOrdem[i] != &entry) {
        ++i;
    }
    if (i == fim) {
        return nullptr;  // fora da ordem anunciada
    }
    pCursor = i + 1;
    std::shared_ptr<Pedido> meu;
    while (!pFila.empty() && pFila.front()->indice <= i) {
        std::shared_ptr<Pedido> p = std::move(pFila.front());
        pFila.pop_front();
        pEmMemoria -= p->memoria;
        if (p->indice == i) {
            meu = std::move(p);
        } else {
            p->descartado = true;
        }
    }
    Enfileira();
    if (meu && !meu->feito) {
        pMotorEspera = true;  // a thread trabalha já, mesmo com pouco na fila
    }
    const bool acorda = HaTrabalhoParaAcordar();
    trava.unlock();
    if (acorda) {
        pTemPedido.notify_all();
    }
    if (!meu) {
        return nullptr;
    }
    trava.lock();
    pTemPronto.wait(trava, [&] { return meu->feito; });
    pMotorEspera = false;
    if (meu->pronto && meu->pronto->refazer) {
        return nullptr;
    }
    return std::move(meu->pronto);
}

void TLeituraAdiantada::Trabalha() {
    // A posição do arquivo e o buffer são só desta thread; o buffer junta o fim de
    // um membro e o começo do seguinte numa leitura.
    TBufferDeLeitura buffer;
    TFonteArquivo fonte(pArquivo, &buffer);
    for (;;) {
        std::shared_ptr<Pedido> p;
        {
            std::unique_lock<std::mutex> trava(pTrava);
            // Acordada, trabalha até esvaziar o que há por fazer; só então dorme.
            if (pParaFazer.empty()) {
                pTemPedido.wait(trava, [&] { return pParar || HaTrabalhoParaAcordar(); });
            }
            if (pParar) {
                return;
            }
            p = std::move(pParaFazer.front());
            pParaFazer.pop_front();
            if (p->descartado) {
                continue;
            }
        }
        std::unique_ptr<TMembroAdiantado> r;
        try {
            r = Le(fonte, *p->entry);
        } catch (...) {
            // Falta de memória ou outra surpresa: nulo, e o motor lê o membro ele mesmo.
        }
        {
            std::lock_guard<std::mutex> trava(pTrava);
            p->pronto = std::move(r);
            p->feito = true;
        }
        pTemPronto.notify_all();
    }
}

std::unique_ptr<TMembroAdiantado> TLeituraAdiantada::Le(TFonteZip& fonte,
                                                        const TCentralDirectoryEntry& entry) {
    auto r = std::make_unique<TMembroAdiantado>();
    DCLParamsRec params;
    std::optional<TZIPCripto> cripto;
    try {
        const TLocalFileHeader local = LeCabecalhoLocal(fonte, entry, pUnicode, pNomeZip);
        r->metodo = local.pCompressionMethod;
        r->zip64 = local.pArquivoZip64;
        PreparaDadosDoMembro(fonte, entry, pSenha, pNomeZip, params, cripto);
    } catch (...) {
        r->falhaAntesDosDados = std::current_exception();
        return r;
    }
    TEntradaDoMembro entrada(params, false);
    if (entry.pUncompressedSize > 0) {
        r->bytes.reserve(static_cast<size_t>(entry.pUncompressedSize));
        TSaidaNaMemoria saida(r->bytes);
        TOpcoesInflate opcoes;
        opcoes.limiarDuasThreads = UINT64_MAX;  // já é a segunda thread
        r->status = DescomprimeMembro(entry, r->metodo, entrada, saida, opcoes);
        r->erroDaFonte = entrada.ErroDaFonte();
        if (saida.NaoCoube()) {
            r->refazer = true;
            return r;
        }
        if (r->status != TStatusDecodificacao::Concluida) {
            return r;  // o motor para aqui
        }
    }
    entrada.DescartaResto();
    r->motivoDoResto = entrada.Motivo();
    r->erroDoResto = entrada.ErroDaFonte();
    if (r->motivoDoResto != TStatusDecodificacao::Concluida) {
        return r;
    }
    try {
        r->descritor = TDataDescriptor64(r->zip64);
        r->descritor.Load(fonte, pNomeZip);
    } catch (...) {
        r->falhaDoDescritor = std::current_exception();
    }
    return r;
}
