// fita SAIDA.tap: a imagem de fita de exemplo que acompanha o programa (dois
// volumes; o segundo com senha quando --senha é dado).
#include <cstdio>
#include <filesystem>
#include <string>

#include "Subcomandos.h"
#include "gera/VolumeFita.h"
#include "gera/ZipEntrada.h"

namespace {

gera::ItemDoVolume Item(const std::u16string& nome, const std::string& conteudo, int dia) {
    gera::ItemDoVolume i;
    i.nome = nome;
    i.dados.assign(conteudo.begin(), conteudo.end());
    i.atributos = nome.back() == u'\\' ? 0x10 : 0x20;
    i.criacao = i.ultimoAcesso = i.ultimaGravacao = gera::FileTime(2024, 3, dia, 10, 0, 0);
    return i;
}

std::string Texto(const std::string& linha, int vezes) {
    std::string r;
    for (int i = 0; i < vezes; ++i) {
        r += linha + " " + std::to_string(i + 1) + "\r\n";
    }
    return r;
}

}  // namespace

int ExecutaFita(const ArgumentosSubcomando& args) {
    LeitorDeOpcoes l(args);
    std::string saida;
    gera::FitaSimples f;
    std::u16string senha;
    while (!l.Fim()) {
        const std::string& a = l.Proximo();
        if (a == "--bloco") {
            f.tamanhoBloco = static_cast<int32_t>(l.Numero(a));
            if (f.tamanhoBloco < 512 || f.tamanhoBloco > 1048576) {
                throw ErroDeUso{"--bloco: de 512 a 1048576"};
            }
        } else if (a == "--sem-setmarks") {
            f.validacao.usaSetmarks = false;
        } else if (a == "--senha") {
            const std::string& s = l.Valor(a);
            senha.assign(s.begin(), s.end());
        } else if (saida.empty() && a.rfind("--", 0) != 0) {
            saida = a;
        } else {
            throw ErroDeUso{"argumento desconhecido: " + a};
        }
    }
    if (saida.empty()) {
        throw ErroDeUso{"informe o arquivo de saída"};
    }
    f.validacao.rotulo = "EXEMPLO";

    gera::VolumeGerado documentos;
    documentos.cabecalho.titulo = u"Documentos da empresa";
    documentos.cabecalho.dataHora = 45366.5;  // 15/03/2024 12:00
    documentos.itens = {
        Item(u"Documentos\\", "", 1),
        Item(u"Documentos\\Relat\u00f3rio anual.txt", Texto("Linha do relat\xc3\xb3rio", 120), 2),
        Item(u"Documentos\\Or\u00e7amento 2024.csv", "item;valor\r\npapel;120,50\r\n", 3),
        Item(u"Documentos\\Vazia\\", "", 4),
        Item(u"Leia-me.txt", "Exemplo de fita do K.A.P Backup.\r\n", 5),
    };
    gera::VolumeGerado planilhas;
    planilhas.cabecalho.titulo = u"Planilhas";
    planilhas.cabecalho.dataHora = 45367.5;
    planilhas.cabecalho.temSenha = !senha.empty();
    planilhas.cabecalho.senha = senha;
    planilhas.itens = {
        Item(u"Planilhas\\", "", 6),
        Item(u"Planilhas\\Vendas.csv", Texto("venda;10", 300), 7),
    };
    f.volumes = {documentos, planilhas};

    const std::filesystem::path caminho = CaminhoDoArgumento(saida);
    if (caminho.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(caminho.parent_path(), ec);
    }
    gera::GravaImagemSimh(gera::MontaFitaSimples(f), caminho);
    std::printf("%s\n", TextoDoCaminho(caminho).c_str());
    return 0;
}
