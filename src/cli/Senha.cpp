#include "cli/Senha.h"

#include <fstream>

#include "cli/Sistema.h"

namespace {

std::string SemFimDeLinha(std::string linha) {
    if (!linha.empty() && linha.back() == '\r') {
        linha.pop_back();
    }
    return linha;
}

std::string DoArquivo(const std::string& arquivo) {
    std::ifstream f(CaminhoFs(arquivo), std::ios::binary);
    if (!f) {
        throw EUsoCli("--senha-arquivo: não foi possível ler \"" + arquivo + "\"");
    }
    std::string linha;
    if (!std::getline(f, linha) && linha.empty()) {
        throw EUsoCli("--senha-arquivo: o arquivo \"" + arquivo + "\" está vazio");
    }
    linha = SemFimDeLinha(linha);
    if (linha.empty()) {
        throw EUsoCli("--senha-arquivo: a primeira linha de \"" + arquivo +
                      "\" está vazia (a senha é a primeira linha do arquivo)");
    }
    return linha;
}

std::string DaEntrada() {
    // Digitada num terminal, sem eco.
    const auto linha = console::LeLinha(console::EntradaEhTerminal());
    if (!linha) {
        throw EUsoCli("--senha -: a entrada padrão terminou sem a senha");
    }
    return SemFimDeLinha(*linha);
}

}  // namespace

void LeSenhaDasFontes(TOpcoesCli& o) {
    if (o.senhaArquivo) {
        o.senha = DoArquivo(*o.senhaArquivo);
    } else if (o.senhaDaEntrada) {
        o.senha = DaEntrada();
    } else if (!o.senha && AceitaSenha(o.comando)) {
        if (auto v = console::Variavel(kVariavelDaSenha)) {
            o.senha = std::move(*v);
        }
    }
}
