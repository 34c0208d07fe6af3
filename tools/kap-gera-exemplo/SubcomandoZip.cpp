// zip SAIDA.zip [...]: um backup ZIP com as opções do produto (ver Principal.cpp).
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "Subcomandos.h"
#include "gera/FluxoBackup.h"
#include "gera/ZipDanos.h"
#include "gera/ZipEntrada.h"
#include "gera/ZipExemplo.h"

namespace {

struct PedidoZip {
    std::filesystem::path saida;
    std::vector<std::filesystem::path> pastas;
    std::vector<uint64_t> grandes;
    uint64_t muitos = 0;
    std::optional<gera::MetodoZip> metodo;
    int nivel = 6;
    bool comNtfs = true;
    WideString prefixo;
    std::optional<std::string> dano;
    size_t entradaDanificada = 0;
    gera::OpcoesZip opcoes;
};

gera::MetodoZip MetodoDe(const std::string& v) {
    if (v == "armazenado") {
        return gera::MetodoZip::Armazenado;
    }
    if (v == "deflate") {
        return gera::MetodoZip::Deflate;
    }
    if (v == "implode") {
        return gera::MetodoZip::Implode;
    }
    throw ErroDeUso{"método desconhecido: " + v};
}

void ListaDanos() {
    for (const gera::DescricaoDano& d : gera::Danos()) {
        std::printf("%-24s %s%s\n", d.nome, d.descricao, d.unzipDetecta ? "" : " (só o produto)");
    }
}

PedidoZip LePedido(const ArgumentosSubcomando& args) {
    PedidoZip p;
    LeitorDeOpcoes l(args);
    while (!l.Fim()) {
        const std::string& a = l.Proximo();
        if (a == "--de") {
            p.pastas.push_back(CaminhoDoArgumento(l.Valor(a)));
        } else if (a == "--grande") {
            p.grandes.push_back(l.Numero(a));
        } else if (a == "--muitos") {
            p.muitos = l.Numero(a);
        } else if (a == "--metodo") {
            p.metodo = MetodoDe(l.Valor(a));
        } else if (a == "--nivel") {
            p.nivel = static_cast<int>(l.Numero(a));
        } else if (a == "--senha") {
            p.opcoes.senha = texto::DeUtf8(l.Valor(a));
        } else if (a == "--zip64") {
            p.opcoes.forcaZip64 = true;
        } else if (a == "--partes") {
            p.opcoes.divisao = gera::Divisao::Partes;
            p.opcoes.discos = static_cast<uint32_t>(l.Numero(a));
        } else if (a == "--discos") {
            p.opcoes.divisao = gera::Divisao::Discos;
            p.opcoes.discos = static_cast<uint32_t>(l.Numero(a));
        } else if (a == "--sem-espaco") {
            p.opcoes.formaNomeParte = gera::FormaNomeParte::SemEspaco;
        } else if (a == "--marca") {
            p.opcoes.marcaParte = l.Valor(a);
        } else if (a == "--sem-ntfs") {
            p.comNtfs = false;
        } else if (a == "--unicode") {
            p.opcoes.marcador.unicode = true;
        } else if (a == "--caminho-completo") {
            p.opcoes.marcador.pathCompleto = true;
        } else if (a == "--seguranca") {
            p.opcoes.marcador.backupACL = true;
        } else if (a == "--sem-marcador") {
            p.opcoes.marcador.presente = false;
        } else if (a == "--versao-marcador") {
            p.opcoes.marcador.versao = static_cast<uint16_t>(l.Numero(a));
        } else if (a == "--prefixo") {
            p.prefixo = texto::DeUtf8(l.Valor(a));
        } else if (a == "--dano") {
            p.dano = l.Valor(a);
        } else if (a == "--entrada") {
            p.entradaDanificada = l.Numero(a);
        } else if (!a.empty() && a[0] == '-') {
            throw ErroDeUso{"opção desconhecida: " + a};
        } else if (p.saida.empty()) {
            p.saida = CaminhoDoArgumento(a);
        } else {
            throw ErroDeUso{"mais de um arquivo de saída: " + a};
        }
    }
    if (p.saida.empty()) {
        throw ErroDeUso{"falta o arquivo de saída"};
    }
    return p;
}

void AcrescentaPasta(const std::filesystem::path& raiz, std::vector<gera::EntradaZip>& v) {
    std::vector<std::filesystem::path> itens;
    for (const auto& it : std::filesystem::recursive_directory_iterator(raiz)) {
        itens.push_back(it.path());
    }
    std::sort(itens.begin(), itens.end());
    for (const auto& caminho : itens) {
        gera::EntradaZip e;
        e.nome = texto::DeUtf8(std::filesystem::relative(caminho, raiz).generic_string());
        if (std::filesystem::is_directory(caminho)) {
            e.nome += u'/';
            e.metodo = gera::MetodoZip::Armazenado;
        } else {
            e.conteudo = gera::ConteudoDeArquivo(caminho);
        }
        v.push_back(std::move(e));
    }
}

std::vector<gera::EntradaZip> Entradas(const PedidoZip& p) {
    std::vector<gera::EntradaZip> v;
    for (const auto& pasta : p.pastas) {
        AcrescentaPasta(pasta, v);
    }
    for (size_t i = 0; i < p.grandes.size(); ++i) {
        gera::EntradaZip e;
        e.nome = W("grande") + texto::Decimal(static_cast<uint64_t>(i + 1)) + W(".bin");
        e.conteudo = gera::ConteudoRepetitivo(p.grandes[i], static_cast<uint32_t>(i));
        v.push_back(std::move(e));
    }
    for (uint64_t i = 0; i < p.muitos; ++i) {
        v.push_back(gera::ArquivoZip(W("muitos/") + texto::Decimal(i) + W(".txt"),
                                     std::to_string(i), gera::MetodoZip::Armazenado));
    }
    if (v.empty()) {
        v = gera::EntradasDeExemplo();
    }
    for (gera::EntradaZip& e : v) {
        if (p.metodo && !e.EhPasta()) {
            e.metodo = *p.metodo;
        }
        e.nivelDeflate = p.nivel;
        e.nome = p.prefixo + e.nome;
        if (!p.comNtfs) {
            e.ntfs.reset();
        }
        if (p.opcoes.marcador.backupACL) {
            // Com o switch de segurança o membro é o fluxo de backup do arquivo.
            if (!e.EhPasta()) {
                e.conteudo = gera::FluxoDeDados(std::move(e.conteudo));
            }
            e.seguranca = gera::BlocoDeSegurancaExemplo();
        }
    }
    return v;
}

}  // namespace

int ExecutaZip(const ArgumentosSubcomando& args) {
    if (args.size() == 1 && args[0] == "--lista-danos") {
        ListaDanos();
        return 0;
    }
    PedidoZip p = LePedido(args);
    std::optional<gera::Dano> dano;
    if (p.dano) {
        dano = gera::DanoPeloNome(*p.dano);
        if (!dano) {
            throw ErroDeUso{"dano desconhecido: " + *p.dano + " (veja --lista-danos)"};
        }
    }
    gera::MapaZip mapa = gera::GravaZip(p.saida, Entradas(p), p.opcoes);
    if (dano) {
        gera::AplicaDano(mapa, *dano, p.entradaDanificada);
    }
    for (const auto& a : mapa.arquivos) {
        std::printf("%s\n", TextoDoCaminho(a).c_str());
    }
    return 0;
}
