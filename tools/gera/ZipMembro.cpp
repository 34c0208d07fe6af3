#include "gera/ZipMembro.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/Erros.h"

#ifdef KAP_GERA_COM_IMPLODE
#include "gera/Implode.h"
#endif

namespace gera {

namespace {

constexpr size_t kPedaco = 64 * 1024;

// Entrega bytes compactados à saída, cifrando quando preciso.
class Emissor {
  public:
    Emissor(SaidaZip& _saida, CifraZip* _cifra) : saida(_saida), cifra(_cifra) {}
    void Emite(const uint8_t* p, size_t n) {
        if (cifra) {
            copia.assign(p, p + n);
            cifra->CifraBuffer(copia.data(), n);
            p = copia.data();
        }
        saida.EscreveDados(p, n);
        total += n;
    }
    uint64_t total = 0;

  private:
    SaidaZip& saida;
    CifraZip* cifra;
    std::vector<uint8_t> copia;
};

// Percorre o conteúdo em pedaços, somando o CRC-32.
template <typename F>
uint32_t PercorreConteudo(const Conteudo& c, F&& f) {
    std::vector<uint8_t> buf(kPedaco);
    uLong crc = crc32(0, nullptr, 0);
    for (uint64_t pos = 0; pos < c.tamanho;) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(kPedaco, c.tamanho - pos));
        c.gera(pos, buf.data(), n);
        crc = crc32(crc, buf.data(), static_cast<uInt>(n));
        f(buf.data(), n, pos + n == c.tamanho);
        pos += n;
    }
    return static_cast<uint32_t>(crc);
}

uint32_t Armazena(const Conteudo& c, Emissor& emissor) {
    return PercorreConteudo(c, [&](const uint8_t* p, size_t n, bool) { emissor.Emite(p, n); });
}

// zlib em modo cru (sem cabeçalho), liberado ao sair.
class Compactador {
  public:
    explicit Compactador(int nivel) {
        if (deflateInit2(&z, nivel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw WideException(W("Falha ao iniciar o deflate."));
        }
    }
    ~Compactador() { deflateEnd(&z); }
    Compactador(const Compactador&) = delete;
    Compactador& operator=(const Compactador&) = delete;

    void Passa(const uint8_t* p, size_t n, bool fim, Emissor& emissor) {
        z.next_in = const_cast<Bytef*>(p);
        z.avail_in = static_cast<uInt>(n);
        int r;
        do {
            z.next_out = saida;
            z.avail_out = sizeof(saida);
            r = deflate(&z, fim ? Z_FINISH : Z_NO_FLUSH);
            if (r == Z_STREAM_ERROR) {
                throw WideException(W("Falha no deflate."));
            }
            emissor.Emite(saida, sizeof(saida) - z.avail_out);
        } while (z.avail_out == 0 || (fim && r != Z_STREAM_END));
    }

  private:
    z_stream z{};
    uint8_t saida[kPedaco];
};

uint32_t Compacta(const EntradaZip& e, Emissor& emissor) {
    auto comp = std::make_unique<Compactador>(e.nivelDeflate);
    if (e.conteudo.tamanho == 0) {
        comp->Passa(nullptr, 0, true, emissor);
        return 0;
    }
    return PercorreConteudo(
        e.conteudo, [&](const uint8_t* p, size_t n, bool fim) { comp->Passa(p, n, fim, emissor); });
}

uint32_t Implode(const EntradaZip& e, Emissor& emissor) {
#ifdef KAP_GERA_COM_IMPLODE
    std::vector<uint8_t> dados = BytesDe(e.conteudo);
    std::vector<uint8_t> comp = gera::Implode(
        dados.data(), dados.size(), e.implodeLiteraisCodificados, e.implodeBitsDicionario);
    emissor.Emite(comp.data(), comp.size());
    return static_cast<uint32_t>(
        crc32(crc32(0, nullptr, 0), dados.data(), static_cast<uInt>(dados.size())));
#else
    (void)e;
    (void)emissor;
    throw WideException(W("Este build do gerador não tem o compressor implode."));
#endif
}

}  // namespace

bool ImplodeDisponivel() {
#ifdef KAP_GERA_COM_IMPLODE
    return true;
#else
    return false;
#endif
}

ResultadoMembro GravaDadosMembro(const EntradaZip& e, SaidaZip& saida, CifraZip* cifra,
                                 const std::array<uint8_t, 12>& cabecalhoClaro) {
    Emissor emissor(saida, cifra);
    if (cifra) {
        emissor.Emite(cabecalhoClaro.data(), cabecalhoClaro.size());
    }
    ResultadoMembro r;
    if (e.EhPasta()) {
        r.compactado = emissor.total;
        return r;
    }
    r.original = e.conteudo.tamanho;
    switch (e.metodo) {
        case MetodoZip::Armazenado:
            r.crc = Armazena(e.conteudo, emissor);
            break;
        case MetodoZip::Deflate:
            r.crc = Compacta(e, emissor);
            break;
        case MetodoZip::Implode:
            r.crc = Implode(e, emissor);
            break;
    }
    r.compactado = emissor.total;
    return r;
}

}  // namespace gera
