// Os leitores de registros contra backups escritos pelo gerador de exemplos (que
// não usa nada dos leitores): arquivo único, partes nas duas formas, discos,
// ZIP64, nomes Unicode e blocos de segurança. Lê como o motor: fim, diretório
// central inteiro, e cada membro com cabeçalho local, dados e descritor.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PastaTemporaria.h"
#include "base/EstadoGlobal.h"
#include "foundation/Log.h"
#include "gera/ZipEntrada.h"
#include "interacao/InteracaoRoteirizada.h"
#include "zip/CentralDirectoryEntry.h"
#include "zip/DataDescriptor.h"
#include "zip/FimDoArquivoZip.h"
#include "zip/LocalFileHeader.h"

namespace {

struct Caso {
    const char* nome;
    gera::OpcoesZip opcoes;
};

gera::OpcoesZip Opcoes(gera::Divisao divisao, std::vector<uint64_t> cortes,
                       gera::FormaNomeParte forma = gera::FormaNomeParte::ComEspaco) {
    gera::OpcoesZip o;
    o.divisao = divisao;
    o.cortes = std::move(cortes);
    o.discos = static_cast<uint32_t>(o.cortes.size() + 1);
    o.formaNomeParte = forma;
    return o;
}

std::vector<gera::EntradaZip> Entradas(bool acl) {
    std::vector<gera::EntradaZip> e;
    e.push_back(gera::PastaZip(u"dados/"));
    gera::EntradaZip a = gera::ArquivoZip(u"dados/a.txt", "", gera::MetodoZip::Deflate);
    a.conteudo = gera::ConteudoRepetitivo(20000, 1);
    a.ntfs = gera::TemposNtfs{111, 222, 333};
    e.push_back(a);
    gera::EntradaZip b = gera::ArquivoZip(W("dados/ção.bin"), "", gera::MetodoZip::Armazenado);
    b.conteudo = gera::ConteudoAleatorio(7000, 2);
    e.push_back(b);
    if (acl) {
        for (auto& x : e) {
            x.seguranca = {1, 2, 3, 4, 5, 6};
        }
    }
    return e;
}

class RegistrosDoGerador : public ::testing::Test {
  protected:
    void SetUp() override { DefinePastaDeLogsEConfiguracao(pasta.Programa() + u"\\"); }
    void TearDown() override {
        arquivo.Fecha();
        estado::ReiniciaTudo();
    }

    // Lê tudo e confere com o mapa do gerador.
    void LeEConfere(const gera::OpcoesZip& opcoes, const std::string& caso) {
        // Cada caso numa pasta: o que o gerador escreve em z, o que o usuário abre fora.
        const auto aqui = pasta / caso;
        std::filesystem::create_directories(aqui / "z");
        const auto entradas = Entradas(opcoes.marcador.backupACL);
        const auto saida = aqui / "z" / "b.zip";
        const gera::MapaZip mapa = gera::GravaZip(saida, entradas, opcoes);
        const bool emDiscos = opcoes.divisao == gera::Divisao::Discos;
        // Em discos o usuário abre o último; cada pedido põe ali o disco pedido.
        const WideString nome = pasta.Programa() + u"\\" + texto::DeUtf8(caso) + u"\\b.zip";
        CopiaPorCima(mapa.arquivos.back(), aqui / "b.zip");
        if (!emDiscos) {
            for (const auto& f : mapa.arquivos) {
                CopiaPorCima(f, aqui / f.filename());
            }
        }
        TInteracaoRoteirizada porta;
        size_t noDrive = mapa.arquivos.size() - 1;
        for (int i = 0; emDiscos && i < 20; ++i) {
            porta.RespondeDisco(true, [&] {
                const WideString pedido = porta.Perguntas().back().texto;
                const WideString prefixo = u"Por favor, insira o disco #";
                noDrive = pedido.rfind(prefixo, 0) == 0
                              ? std::stoul(texto::ParaUtf8(pedido.substr(prefixo.size()))) - 1
                              : noDrive + 1;
                CopiaPorCima(mapa.arquivos.at(noDrive), aqui / "b.zip");
            });
        }

        arquivo = OpenFile(nome);
        TEndCentralDirectory fim;
        TEndCentralDirectoryRestoreInfo info;
        ProcuraEndCentralDirectory(arquivo, nome, fim, info, porta);
        EXPECT_EQ(fim.pBackupACL, opcoes.marcador.backupACL);
        EXPECT_EQ(fim.pUnicodeStr, opcoes.marcador.unicode);
        if (fim.CheckZip64()) {
            LeEndCentralDirectory64(arquivo, nome, info);
        }
        EXPECT_EQ(info.TotalNumberOfCentralDirectoryEntries, static_cast<int64_t>(entradas.size()));
        EXPECT_EQ(info.SizeOfCentralDirectory, static_cast<int64_t>(mapa.tamanhoDiretorio));
        const bool zipPart = ZipParticionado(nome);
        EXPECT_EQ(zipPart, opcoes.divisao == gera::Divisao::Partes);
        uint32_t atual = fim.pNumberOfThisDisk;
        EXPECT_EQ(atual + 1, mapa.arquivos.size());
        TLeitorDeDiscos leitor(arquivo, nome, zipPart, fim.pNumberOfThisDisk, atual, porta);
        FindCentralDir(leitor, info);

        std::vector<std::unique_ptr<TCentralDirectoryEntry>> lidas;
        for (size_t i = 0; i < entradas.size(); ++i) {
            lidas.push_back(std::make_unique<TCentralDirectoryEntry>(fim.pUnicodeStr, 10));
            lidas.back()->Load(leitor, nome, fim.pBackupACL);
            EXPECT_EQ(lidas.back()->pFileName, entradas[i].nome);
            if (fim.pBackupACL) {
                EXPECT_EQ(lidas.back()->pACL, entradas[i].seguranca);
            }
        }
        EXPECT_TRUE(lidas[1]->pArqNTFS);
        EXPECT_EQ(lidas[1]->DataCriacaoNTFS(), 333u);

        for (size_t i = 0; i < entradas.size(); ++i) {
            SCOPED_TRACE(texto::ParaUtf8(entradas[i].nome));
            const auto& e = *lidas[i];
            const auto& m = mapa.entradas[i];
            EXPECT_EQ(e.pCompressedSize, static_cast<int64_t>(m.tamanhoCompactado));
            EXPECT_EQ(e.pUncompressedSize, static_cast<int64_t>(m.tamanhoOriginal));
            EXPECT_EQ(e.pDiskNumberStart, m.disco);
            if (atual != e.pDiskNumberStart) {
                leitor.AbreDisco(e.pDiskNumberStart, PedidoDisco(e.pDiskNumberStart));
            }
            ASSERT_EQ(leitor.DiscoAtual().Posiciona(e.pRelativeOffsetOfLocalHeader,
                                                    plataforma::Origem::Inicio),
                      0u);
            TLocalFileHeader h(false, fim.pUnicodeStr, 10, _Normal);
            h.Load(leitor.DiscoAtual(), nome);
            EXPECT_EQ(h.pFileName, entradas[i].nome);
            EXPECT_EQ(h.pArquivoZip64, m.zip64Local);
            std::vector<uint8_t> dados(e.pCompressedSize);
            LeCampo(leitor, dados.data(), static_cast<uint32_t>(dados.size()), nome);
            TDataDescriptor64 d(h.pArquivoZip64);
            d.Load(leitor, nome);
            EXPECT_EQ(static_cast<uint32_t>(d.pCRC32), m.crc);
            EXPECT_EQ(d.pUncompressedSize, static_cast<int64_t>(m.tamanhoOriginal));
        }
        EXPECT_TRUE(porta.Inesperadas().empty());
        if (!emDiscos) {
            EXPECT_TRUE(porta.Perguntas().empty());
        }
        arquivo.Fecha();
    }

    static plataforma::Arquivo OpenFile(const WideString& nome) {
        plataforma::Arquivo f;
        EXPECT_EQ(plataforma::Arquivo::Abre(nome, plataforma::Acesso::Leitura,
                                            plataforma::Compartilhamento::Leitura,
                                            plataforma::Criacao::SoExistente, f),
                  0u);
        return f;
    }

    PastaDeTeste pasta;
    plataforma::Arquivo arquivo;
};

}  // namespace

TEST_F(RegistrosDoGerador, LeOQueOGeradorEscreve) {
    // Os cortes vêm das posições do arquivo sem divisão: no meio dos dados de a.txt,
    // no descritor de a.txt e na segunda entrada do diretório central.
    gera::MapaZip m;
    gera::ZipNaMemoria(Entradas(false), {}, &m);
    const uint64_t dadosA = m.entradas[1].dados + 100;
    const uint64_t descritorA = m.entradas[1].descritor + 4;
    const uint64_t segundaEntrada = m.entradas[1].entradaCentral + 5;
    const uint64_t dadosB = m.entradas[2].dados + 50;

    std::vector<Caso> casos = {
        {"arquivo único", {}},
        {"partes com espaço", Opcoes(gera::Divisao::Partes, {dadosA, dadosB})},
        {"partes sem espaço",
         Opcoes(gera::Divisao::Partes, {dadosA, descritorA}, gera::FormaNomeParte::SemEspaco)},
        {"partes: diretório em duas partes", Opcoes(gera::Divisao::Partes, {segundaEntrada})},
        {"discos", Opcoes(gera::Divisao::Discos, {dadosA, descritorA, dadosB, segundaEntrada})},
    };
    Caso zip64{"ZIP64 forçado em partes", Opcoes(gera::Divisao::Partes, {dadosA})};
    zip64.opcoes.forcaZip64 = true;
    casos.push_back(zip64);
    Caso unicode{"nomes Unicode, segurança e caminho completo", {}};
    unicode.opcoes.marcador.unicode = true;
    unicode.opcoes.marcador.backupACL = true;
    unicode.opcoes.marcador.pathCompleto = true;
    casos.push_back(unicode);
    Caso tudo{"discos, ZIP64 e segurança", Opcoes(gera::Divisao::Discos, {dadosA, dadosB})};
    tudo.opcoes.forcaZip64 = true;
    tudo.opcoes.marcador.backupACL = true;
    casos.push_back(tudo);
    for (size_t i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE(casos[i].nome);
        LeEConfere(casos[i].opcoes, "caso" + std::to_string(i));
    }
}
