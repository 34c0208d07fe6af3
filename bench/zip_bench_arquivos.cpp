// Os três arquivos do benchmark, gravados pelo gerador de exemplos em fluxo.
#include <cstdio>

#include "zip_bench.h"

namespace benchzip {

namespace {

uint64_t Mistura(uint64_t x) {
    x = (x ^ (x >> 33)) * 0xFF51AFD7ED558CCDull;
    x = (x ^ (x >> 33)) * 0xC4CEB9FE1A85EC53ull;
    return x ^ (x >> 33);
}

WideString Nome(const char* formato, int a, int b) {
    char buf[96];
    std::snprintf(buf, sizeof buf, formato, a, b);
    return texto::DeUtf8(buf);
}

constexpr int kPastas = 100;

}  // namespace

gera::MapaZip GravaMembroGrande(const fs::path& zip, uint64_t tamanho) {
    gera::EntradaZip e;
    e.nome = u"dados/grande.bin";
    e.conteudo = ConteudoMisto(tamanho, 1);
    e.metodo = gera::MetodoZip::Deflate;
    return gera::GravaZip(zip, {e});
}

// Arquivos de 256 B a 32 KiB (distribuição log-uniforme) em 100 pastas, enchidas uma
// depois da outra como num backup de verdade; um em dez guardado com conteúdo que não
// comprime (como um arquivo já comprimido).
gera::MapaZip GravaPequenos(const fs::path& zip, int arquivos) {
    std::vector<gera::EntradaZip> entradas;
    entradas.reserve(static_cast<size_t>(arquivos + kPastas));
    for (int p = 0; p < kPastas; ++p) {
        entradas.push_back(gera::PastaZip(Nome("pasta%03d/", p, 0)));
    }
    for (int i = 0; i < arquivos; ++i) {
        const uint64_t h = Mistura(static_cast<uint64_t>(i) + 1);
        const uint64_t tamanho = (256ull << (h % 8)) | ((h >> 8) % 256);
        gera::EntradaZip e;
        e.nome = Nome("pasta%03d/arquivo%05d.dat", i * kPastas / arquivos, i);
        if (h % 10 == 0) {
            e.metodo = gera::MetodoZip::Armazenado;
            e.conteudo = gera::ConteudoAleatorio(tamanho, static_cast<uint32_t>(i));
        } else {
            e.conteudo = ConteudoMisto(tamanho, static_cast<uint32_t>(i));
        }
        entradas.push_back(std::move(e));
    }
    return gera::GravaZip(zip, entradas);
}

// Entradas minúsculas guardadas, com nomes de tamanho realista em pastas.
gera::MapaZip GravaMuitasEntradas(const fs::path& zip, int entradas) {
    std::vector<gera::EntradaZip> lista;
    lista.reserve(static_cast<size_t>(entradas));
    for (int i = 0; i < entradas; ++i) {
        gera::EntradaZip e;
        e.nome = Nome("documentos/setor%03d/relatorio-mensal-%06d.txt", i % 500, i);
        e.metodo = gera::MetodoZip::Armazenado;
        e.conteudo =
            gera::ConteudoRepetitivo(static_cast<uint64_t>(i % 64), static_cast<uint32_t>(i));
        lista.push_back(std::move(e));
    }
    return gera::GravaZip(zip, lista);
}

}  // namespace benchzip
