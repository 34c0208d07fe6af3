#include "gera/ZipSaida.h"

#include <algorithm>

#include "foundation/Erros.h"

namespace gera {

DestinoArquivos::DestinoArquivos(std::function<std::filesystem::path(uint32_t)> _nome)
    : nome(std::move(_nome)) {}

void DestinoArquivos::AbreDisco(uint32_t n) {
    std::filesystem::path p = nome(n);
    std::error_code ec;
    if (p.has_parent_path()) {
        std::filesystem::create_directories(p.parent_path(), ec);
    }
    atual.open(p, std::ios::binary | std::ios::trunc);
    if (!atual) {
        throw EFileCreate(texto::DeUtf8(p.string()));
    }
    arquivos.push_back(p);
}

void DestinoArquivos::Escreve(const uint8_t* p, size_t n) {
    atual.write(reinterpret_cast<const char*>(p), static_cast<std::streamsize>(n));
    if (!atual) {
        throw EFileWrite(texto::DeUtf8(arquivos.back().string()));
    }
}

void DestinoArquivos::FechaDisco() {
    atual.close();
    if (!atual) {
        throw EFileWrite(texto::DeUtf8(arquivos.back().string()));
    }
}

void DestinoArquivos::Abandona() {
    atual.close();
    std::error_code ec;
    for (const auto& p : arquivos) {
        std::filesystem::remove(p, ec);
    }
    arquivos.clear();
}

void DestinoMemoria::AbreDisco(uint32_t n) {
    if (n > 0) {
        throw WideException(W("Um arquivo na memória não se divide em discos."));
    }
}

SaidaZip::SaidaZip(DestinoDiscos& _destino, std::vector<uint64_t> _cortes)
    : destino(_destino), cortes(std::move(_cortes)) {
    if (!std::is_sorted(cortes.begin(), cortes.end()) ||
        std::adjacent_find(cortes.begin(), cortes.end()) != cortes.end() ||
        (!cortes.empty() && cortes.front() == 0)) {
        throw WideException(W("Cortes de disco devem ser crescentes e maiores que zero."));
    }
    destino.AbreDisco(0);
}

void SaidaZip::TrocaDeDisco() {
    if (noDisco == 0) {
        throw WideException(W("Discos demais para o tamanho do arquivo: um disco ficaria vazio."));
    }
    destino.FechaDisco();
    ++disco;
    noDisco = 0;
    ++proximoCorte;
    inicios.push_back(logica);
    destino.AbreDisco(disco);
}

SaidaZip::Posicao SaidaZip::Reserva(size_t n) {
    while (proximoCorte < cortes.size() && cortes[proximoCorte] < logica + std::max<size_t>(n, 1)) {
        TrocaDeDisco();
    }
    return Atual();
}

SaidaZip::Posicao SaidaZip::EscreveRegistro(const std::vector<uint8_t>& registro) {
    Posicao p = Reserva(registro.size());
    destino.Escreve(registro.data(), registro.size());
    logica += registro.size();
    noDisco += registro.size();
    return p;
}

void SaidaZip::EscreveDados(const uint8_t* p, size_t n) {
    while (n > 0) {
        if (proximoCorte < cortes.size() && cortes[proximoCorte] == logica) {
            TrocaDeDisco();
        }
        size_t parte = n;
        if (proximoCorte < cortes.size()) {
            parte = static_cast<size_t>(std::min<uint64_t>(n, cortes[proximoCorte] - logica));
        }
        destino.Escreve(p, parte);
        logica += parte;
        noDisco += parte;
        p += parte;
        n -= parte;
    }
}

void SaidaZip::Termina() {
    destino.FechaDisco();
    if (proximoCorte < cortes.size()) {
        throw WideException(W("O arquivo terminou antes do último corte de disco."));
    }
}

}  // namespace gera
