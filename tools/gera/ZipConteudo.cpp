// Fontes de conteúdo das entradas: memória, padrões gerados e arquivos nativos.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

#include "foundation/Erros.h"
#include "gera/ZipEntrada.h"

namespace gera {

namespace {

uint64_t Mistura(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

Conteudo ConteudoDeBytes(std::vector<uint8_t> bytes) {
    auto dados = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    Conteudo c;
    c.tamanho = dados->size();
    c.gera = [dados](uint64_t pos, uint8_t* destino, size_t n) {
        std::memcpy(destino, dados->data() + pos, n);
    };
    return c;
}

Conteudo ConteudoDeTexto(std::string_view texto) {
    return ConteudoDeBytes(std::vector<uint8_t>(texto.begin(), texto.end()));
}

Conteudo ConteudoRepetitivo(uint64_t tamanho, uint32_t semente) {
    constexpr size_t kPeriodo = 4093;
    auto bloco = std::make_shared<std::vector<uint8_t>>(kPeriodo);
    static constexpr char kLetras[] = "abcdefghij KAP\n";
    for (size_t i = 0; i < kPeriodo; ++i) {
        (*bloco)[i] = static_cast<uint8_t>(kLetras[Mistura(semente * 7919ull + i) % 15]);
    }
    Conteudo c;
    c.tamanho = tamanho;
    c.gera = [bloco](uint64_t pos, uint8_t* destino, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            destino[i] = (*bloco)[(pos + i) % kPeriodo];
        }
    };
    return c;
}

Conteudo ConteudoAleatorio(uint64_t tamanho, uint32_t semente) {
    Conteudo c;
    c.tamanho = tamanho;
    c.gera = [semente](uint64_t pos, uint8_t* destino, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            uint64_t p = pos + i;
            uint64_t v = Mistura((static_cast<uint64_t>(semente) << 40) ^ (p >> 3));
            destino[i] = static_cast<uint8_t>(v >> (8 * (p & 7)));
        }
    };
    return c;
}

Conteudo ConteudoDeArquivo(const std::filesystem::path& arquivo) {
    std::error_code ec;
    uint64_t tamanho = std::filesystem::file_size(arquivo, ec);
    if (ec) {
        throw EFileOpen(texto::DeUtf8(arquivo.string()));
    }
    auto fluxo = std::make_shared<std::ifstream>(arquivo, std::ios::binary);
    if (!*fluxo) {
        throw EFileOpen(texto::DeUtf8(arquivo.string()));
    }
    Conteudo c;
    c.tamanho = tamanho;
    c.gera = [fluxo, arquivo](uint64_t pos, uint8_t* destino, size_t n) {
        fluxo->clear();
        fluxo->seekg(static_cast<std::streamoff>(pos));
        fluxo->read(reinterpret_cast<char*>(destino), static_cast<std::streamsize>(n));
        if (static_cast<size_t>(fluxo->gcount()) != n) {
            throw EFileRead(texto::DeUtf8(arquivo.string()));
        }
    };
    return c;
}

std::vector<uint8_t> BytesDe(const Conteudo& c) {
    std::vector<uint8_t> v(c.tamanho);
    if (c.tamanho > 0) {
        c.gera(0, v.data(), v.size());
    }
    return v;
}

}  // namespace gera
