// Apoio dos alvos de fuzzing: pasta de rascunho por processo, leitor dos bytes de
// controle no começo da entrada, a porta de interação que responde tudo sem
// perguntar a ninguém e a conferência de que nada foi gravado fora do destino.
#pragma once

#include "nucleo/Descompressao.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/EstadoGlobal.h"
#include "foundation/Log.h"
#include "interacao/InteracaoRoteirizada.h"
#include "platform/Caminhos.h"

namespace fuzz {

namespace fs = std::filesystem;

// Bytes da entrada consumidos da frente para trás; o que falta é zero.
class Leitor {
  public:
    Leitor(const uint8_t* dados, size_t n) : p(dados), fim(dados + n) {}
    uint8_t Byte() { return p < fim ? *p++ : 0; }
    uint16_t U16() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
    uint32_t U32() { return U16() | (static_cast<uint32_t>(U16()) << 16); }
    std::vector<uint8_t> Bytes(size_t n) {
        n = std::min<size_t>(n, static_cast<size_t>(fim - p));
        std::vector<uint8_t> r(p, p + n);
        p += n;
        return r;
    }
    std::vector<uint8_t> Resto() { return Bytes(static_cast<size_t>(fim - p)); }
    size_t Faltam() const { return static_cast<size_t>(fim - p); }

  private:
    const uint8_t* p;
    const uint8_t* fim;
};

// Pedaços de 1 a 7 bytes, numa sequência que só depende da semente.
class Pedacos {
  public:
    explicit Pedacos(uint32_t semente) : x(semente | 1) {}
    size_t Proximo() {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return 1 + x % 7;
    }

  private:
    uint32_t x;
};

// Entrada dos descompressores que entrega os bytes em pedaços de 1 a 7 (nunca mais
// que o pedido).
class EntradaEmPedacos final : public TEntradaDecodificador {
  public:
    EntradaEmPedacos(const std::vector<uint8_t>& entrada, uint32_t semente)
        : pEntrada(entrada), pPedacos(semente) {}
    size_t Le(uint8_t* buffer, size_t tamanho) override {
        const size_t k = std::min({pPedacos.Proximo(), tamanho, pEntrada.size() - pLido});
        std::copy_n(pEntrada.data() + pLido, k, buffer);
        pLido += k;
        return k;
    }

  private:
    const std::vector<uint8_t>& pEntrada;
    Pedacos pPedacos;
    size_t pLido = 0;
};

// Saída dos descompressores que junta tudo.
class SaidaColetora final : public TSaidaDecodificador {
  public:
    bool Grava(const uint8_t* buffer, size_t tamanho) override {
        bytes.insert(bytes.end(), buffer, buffer + tamanho);
        return true;
    }
    TStatusDecodificacao Motivo() const override { return TStatusDecodificacao::Concluida; }
    std::vector<uint8_t> bytes;
};

// Pasta de rascunho do processo (apagada e recriada a cada entrada), com os logs
// do programa numa subpasta própria.
class Rascunho {
  public:
    Rascunho() {
        const char* tmp = std::getenv("TMPDIR");
        raiz = fs::path(tmp && *tmp ? tmp : "/tmp") / ("kap-fuzz-" + std::to_string(getpid()));
    }
    ~Rascunho() {
        std::error_code ec;
        fs::remove_all(raiz, ec);
    }
    // Esvazia, recria e reinicia o estado do processo.
    void Limpa() {
        estado::ReiniciaTudo();
        std::error_code ec;
        fs::remove_all(raiz, ec);
        fs::create_directories(raiz / "logs");
        fs::create_directories(raiz / "rest");
        DefinePastaDeLogsEConfiguracao(Programa(raiz / "logs") + u"\\");
    }
    static WideString Programa(const fs::path& p) {
        return plataforma::CaminhoDoPrograma(p.string());
    }
    void Grava(const fs::path& p, const std::vector<uint8_t>& bytes) const {
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // Nada além das entradas esperadas na raiz (o que se restaura fica em rest/).
    void ConfereNadaFora(const std::vector<std::string>& esperados) const {
        for (const auto& item : fs::directory_iterator(raiz)) {
            const std::string nome = item.path().filename().string();
            bool ok = nome == "rest" || nome == "logs";
            for (const auto& e : esperados) {
                ok = ok || nome == e;
            }
            if (!ok) {
                std::fprintf(stderr, "gravado fora do destino: %s\n", item.path().c_str());
                std::abort();
            }
        }
        // Nenhum link simbólico criado dentro do destino.
        for (const auto& item : fs::recursive_directory_iterator(raiz / "rest")) {
            if (item.is_symlink()) {
                std::fprintf(stderr, "link criado no destino: %s\n", item.path().c_str());
                std::abort();
            }
        }
    }

    fs::path raiz;
};

// Responde tudo sem perguntar: discos e fitas recusados, sobrescrever não,
// continuar sim, mensagens OK, senha recusada.
class PortaAutomatica : public TInteracaoRoteirizada {
  public:
    int ExibeMensagem(const WideString&, const WideString&, uint32_t) override { return 1; }
    int ExibeMensagemComTimeout(const WideString&, const WideString&, uint32_t, bool, double,
                                bool& ocorreuTimeout, bool) override {
        ocorreuTimeout = false;
        return 1;
    }
    bool PedeDisco(const TPedidoDeDisco&) override { return false; }
    TRespostaSobrescrita PerguntaSobrescrita(const TPerguntaSobrescrita&) override {
        return TRespostaSobrescrita::Nao;
    }
    TRespostaContinuar PerguntaContinuar(const TPerguntaContinuar&) override {
        return TRespostaContinuar::Sim;
    }
    bool PedeTexto(const TPedidoDeTexto&, WideString&) override { return false; }
    bool PedeSenhaVolume(const TModeloSenha&) override { return false; }
    // A troca de fita como a caixa de mensagem que ela era: a resposta de
    // ExibeMensagem (OK aceita a fita).
    bool PerguntaTrocaDeFita(const TPedidoDeFita& pedido, bool& ocorreuTimeout) override {
        ocorreuTimeout = false;
        return ExibeMensagem(pedido.texto, WideString(), 0) == 1;
    }
    bool PerguntaJuntarDuplicados() override { return false; }
};

}  // namespace fuzz
