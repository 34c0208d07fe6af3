// A restauração nunca perde nem falsifica dados, de ponta a ponta pelos
// coordenadores: links simbólicos dentro do destino, sobrescrita que falha,
// partes fora de ordem, membro maior que o declarado, nomes que o sistema do
// backup não aceita, e o resumo e o aviso final que contam o que não foi restaurado.
#include <filesystem>
#include <fstream>

#include "PulaNoWindows.h"
#include "RestauradorApoio.h"
#include "VolumesDeTeste.h"
#include "app/Restaurador.h"
#include "dialogs/ModeloListaDeVolumes.h"
#include "foundation/Erros.h"
#include "gera/VolumeFita.h"
#include "gera/ZipDanos.h"
#include "gera/ZipEntrada.h"
#include "platform/UnidadesDeFita.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kUnidade = 5;
constexpr int32_t kBloco = 4096;
const std::string kAntigo = "o arquivo que já existia";
const std::string kGrande(5000, 'g');

// Grava um inteiro de 32 bits (little-endian) numa posição de um arquivo.
void Poe32(const fs::path& arquivo, uint64_t posicao, uint32_t valor) {
    std::fstream f(arquivo, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(posicao));
    for (int i = 0; i < 4; ++i) {
        f.put(static_cast<char>(valor >> (8 * i)));
    }
}

// Data de modificação em segundos (para ver que nada tocou uma pasta).
int64_t Mtime(const fs::path& p) {
    return std::chrono::duration_cast<std::chrono::seconds>(
               fs::last_write_time(p).time_since_epoch())
        .count();
}

class Integridade : public CoordenadorTeste {
  protected:
    void SetUp() override {
        CoordenadorTeste::SetUp();
        fs::create_directories(pasta / "rest");
        fs::create_directories(pasta / "fora");
    }
    // Um caso novo de uma tabela: estado, porta e pastas do zero.
    void Recomeca() {
        TearDown();
        fs::remove_all(pasta / "rest");
        fs::remove_all(pasta / "fora");
        SetUp();
    }

    WideString Zip() const { return pasta.Programa() + u"\\b.zip"; }

    gera::MapaZip GravaZip(const gera::OpcoesZip& opcoes = {}) {
        return gera::GravaZip(
            pasta / "b.zip",
            {gera::PastaZip(u"docs\\"), gera::ArquivoZip(u"docs\\a.txt", "aaaa"),
             gera::ArquivoZip(u"docs\\g.txt", kGrande), gera::ArquivoZip(u"c.txt", "c")},
            opcoes);
    }

    void GravaFita(const std::vector<gera::ItemDoVolume>& itens) {
        gera::FitaSimples f;
        f.tamanhoBloco = kBloco;
        f.volumes = {VolumeDeTeste(u"Um", itens)};
        const fs::path imagem = pasta / "fita.tap";
        gera::GravaImagemSimh(gera::MontaFitaSimples(f), imagem);
        plataforma::ConfiguracaoFitaVirtual c;
        c.imagens = {imagem.string()};
        plataforma::UnidadesDeFita::Global().RegistraVirtual(kUnidade, c);
    }

    // Tudo, com "Sim para todos" nas perguntas de sobrescrever e de continuar.
    void RespondeTudo(bool fita) {
        if (fita) {
            Porta().RespondeVolumes([](TModeloListaDeVolumes& m) {
                m.Seleciona(0);
                m.MarcaTodos();
                return true;
            });
            Porta().RespondeVolumes([](TModeloListaDeVolumes&) { return false; });
        } else {
            Porta().RespondeArvore(Todos());
        }
        Porta().RespondeDestino(Pasta(Destino()));
        Porta().RespondeSobrescrita(TRespostaSobrescrita::SimParaTodos);
        Porta().RespondeContinuar(TRespostaContinuar::SimParaTodos);
        Porta().RespondeMensagemComTimeout(botao::kOK, false);
    }

    bool Restaura(bool fita) {
        TRestaurador r(Porta());
        const bool ok =
            fita ? r.RestoreTapeBackup(TIPO_GENERICO, false, WideString(), false, WideString(), 0,
                                       kUnidade, kBloco, true, _UsarSlots, nullptr)
                 : r.RestauraBackup(TIPO_GENERICO, false, WideString(), Zip(), false, nullptr, 0);
        resumo = r.Resumo();
        return ok;
    }

    // Os textos das perguntas de continuar, juntos.
    std::string Continuar() const {
        std::string r;
        for (const auto& q : Do(TTipoPergunta::Continuar)) {
            r += texto::ParaUtf8(q.texto) + "\n";
        }
        return r;
    }

    TResumoRestauracao resumo;
};

// Uma pasta do destino que é link para fora: nada é gravado através dela, nem os
// arquivos nem as datas da entrada de pasta; o resto é restaurado e a falha conta.
TEST_F(Integridade, LinkDentroDoDestinoNaoESeguido) {
    KAP_PULA_NO_WINDOWS(kSemLinksNoWindows);
    for (bool fita : {false, true}) {
        SCOPED_TRACE(fita ? "fita" : "zip");
        Recomeca();
        if (fita) {
            GravaFita({ItemDeTeste(u"docs\\"), ItemDeTeste(u"docs\\a.txt", "aaaa"),
                       ItemDeTeste(u"c.txt", "c")});
        } else {
            GravaZip();
        }
        fs::create_directory_symlink(pasta / "fora", pasta / "rest/docs");
        fs::last_write_time(pasta / "fora",
                            fs::file_time_type::clock::now() - std::chrono::hours(1));
        const int64_t antes = Mtime(pasta / "fora");
        RespondeTudo(fita);
        Restaura(fita);
        EXPECT_TRUE(fs::is_empty(pasta / "fora"));
        EXPECT_EQ(Mtime(pasta / "fora"), antes);
        EXPECT_TRUE(fs::is_symlink(pasta / "rest/docs"));
        EXPECT_EQ(LeArquivoInteiro(Restaurado("c.txt")), "c");
        EXPECT_NE(Continuar().find("link simbólico"), std::string::npos) << Continuar();
        EXPECT_GT(resumo.NaoRestaurados(), 0);
        EXPECT_EQ(resumo.Desfecho(), TDesfecho::ComFalhas);
    }
}

// Um membro que falha antes de estar completo deixa o arquivo que já existia
// intacto, qualquer que seja a falha.
TEST_F(Integridade, SobrescritaQueFalhaNaoPerdeOArquivoAntigo) {
    struct Caso {
        const char* nome;
        std::function<void(TInteracaoRoteirizada&, const gera::MapaZip&)> estraga;
        bool cifrado;
    };
    const Caso casos[] = {
        {"senha errada",
         [](TInteracaoRoteirizada& p, const gera::MapaZip&) { p.RespondeTexto(u"errada"); }, true},
        {"cabeçalho local danificado",
         [](TInteracaoRoteirizada&, const gera::MapaZip& m) {
             gera::AplicaDano(m, gera::Dano::AssinaturaLocal, 2);
         },
         false},
        {"maior que o tamanho declarado",
         [](TInteracaoRoteirizada&, const gera::MapaZip& m) {
             const auto& e = m.entradas[2];
             Poe32(m.arquivos.back(), e.entradaCentral + 24, 10);
             Poe32(m.arquivos.back(), e.descritor + 8, 10);
         },
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Recomeca();
        gera::OpcoesZip opcoes;
        if (c.cifrado) {
            opcoes.senha = u"certa";
        }
        const auto mapa = GravaZip(opcoes);
        c.estraga(Porta(), mapa);
        fs::create_directories(pasta / "rest/docs");
        GravaArquivoInteiro(Restaurado("docs/g.txt"), kAntigo);
        RespondeTudo(false);
        Restaura(false);
        EXPECT_EQ(LeArquivoInteiro(Restaurado("docs/g.txt")), kAntigo);
        EXPECT_EQ(
            std::distance(fs::directory_iterator(pasta / "rest/docs"), fs::directory_iterator()),
            c.cifrado ? 1 : 2)
            << "sobrou um temporário";
        EXPECT_GT(resumo.falhas, 0);
        for (const auto& a : Do(TTipoPergunta::MensagemComTimeout)) {
            EXPECT_EQ(a.texto.find(W("êxito")), WideString::npos);
        }
    }
}

// Um membro maior que o declarado para de gravar no limite e some do destino.
TEST_F(Integridade, MembroMaiorQueODeclaradoEDanificado) {
    const auto mapa = GravaZip();
    const auto& e = mapa.entradas[2];  // docs\g.txt
    Poe32(mapa.arquivos.back(), e.entradaCentral + 24, 10);
    Poe32(mapa.arquivos.back(), e.descritor + 8, 10);
    RespondeTudo(false);
    Restaura(false);
    EXPECT_FALSE(fs::exists(Restaurado("docs/g.txt")));
    EXPECT_NE(Continuar().find("corrompido"), std::string::npos) << Continuar();
    EXPECT_EQ(LeArquivoInteiro(Restaurado("docs/a.txt")), "aaaa");
    EXPECT_EQ(resumo.falhas, 1);
}

// Partes trocadas: cada membro ou sai inteiro com os próprios bytes ou falha; os
// bytes de um nunca vão para o nome de outro.
TEST_F(Integridade, PartesForaDeOrdemNaoTrocamOsMembros) {
    const auto mapa = gera::GravaZip(
        pasta / "b.zip",
        {gera::ArquivoZip(u"um.txt", std::string(3000, '1'), gera::MetodoZip::Armazenado),
         gera::ArquivoZip(u"dois.txt", std::string(3000, '2'), gera::MetodoZip::Armazenado),
         gera::ArquivoZip(u"tres.txt", std::string(3000, '3'), gera::MetodoZip::Armazenado)},
        [&] {
            gera::OpcoesZip o;
            o.divisao = gera::Divisao::Partes;
            o.discos = 3;
            return o;
        }());
    ASSERT_GE(mapa.arquivos.size(), 3u);
    // As duas primeiras partes trocam de nome.
    const fs::path p1 = mapa.arquivos[0], p2 = mapa.arquivos[1], t = pasta / "troca";
    fs::rename(p1, t);
    fs::rename(p2, p1);
    fs::rename(t, p2);
    RespondeTudo(false);
    Restaura(false);
    const std::pair<const char*, char> esperados[] = {
        {"um.txt", '1'}, {"dois.txt", '2'}, {"tres.txt", '3'}};
    int restaurados = 0;
    for (const auto& [nome, byte] : esperados) {
        if (fs::exists(Restaurado(nome))) {
            EXPECT_EQ(LeArquivoInteiro(Restaurado(nome)), std::string(3000, byte)) << nome;
            ++restaurados;
        }
    }
    EXPECT_LT(restaurados, 3);
    EXPECT_EQ(resumo.falhas, 3 - restaurados);
}

// Uma entrada de pasta recusada (fora do destino, ".", nome inválido) conta
// como falha: o desfecho não é "tudo restaurado" e o aviso diz quantos itens
// ficaram de fora.
TEST_F(Integridade, PastaRecusadaContaNoResumoENoAviso) {
    gera::GravaZip(pasta / "b.zip",
                   {gera::PastaZip(u"boa\\"), gera::PastaZip(u"..\\fora\\"), gera::PastaZip(u".\\"),
                    gera::PastaZip(u"sino\a\\"), gera::ArquivoZip(u"boa\\x.txt", "x")});
    RespondeTudo(false);
    EXPECT_TRUE(Restaura(false));
    EXPECT_EQ(LeArquivoInteiro(Restaurado("boa/x.txt")), "x");
    EXPECT_TRUE(fs::is_empty(pasta / "fora"));
    EXPECT_EQ(resumo.falhasDePasta, 3);
    EXPECT_EQ(resumo.Desfecho(), TDesfecho::ComFalhas);
    EXPECT_EQ(CodigoDeSaida(resumo.Desfecho()), 1);
    const auto aviso = Do(TTipoPergunta::MensagemComTimeout);
    ASSERT_EQ(aviso.size(), 1u);
    EXPECT_EQ(aviso[0].texto,
              W("Restauração concluída com falhas: 3 itens não foram restaurados."));
}

// Nomes de arquivo com caracteres de controle ou que o sistema do backup recusa
// não chegam ao disco; a entrada falha com o erro de nome inválido.
TEST_F(Integridade, NomesInvalidosNaoChegamAoDisco) {
    gera::GravaZip(
        pasta / "b.zip",
        {gera::ArquivoZip(u"esc\x1b[31m.txt", "e"), gera::ArquivoZip(u"linha\nnova.txt", "l"),
         gera::ArquivoZip(u"a|b.txt", "p"), gera::ArquivoZip(u"bom.txt", "b")});
    RespondeTudo(false);
    Restaura(false);
    EXPECT_EQ(LeArquivoInteiro(Restaurado("bom.txt")), "b");
    EXPECT_EQ(std::distance(fs::directory_iterator(pasta / "rest"), fs::directory_iterator()), 1);
    EXPECT_EQ(resumo.falhas, 3);
    EXPECT_NE(Continuar().find(texto::ParaUtf8(TextoErroWindows(123))), std::string::npos)
        << Continuar();
}

// Um volume só de pastas: as pastas são criadas e a restauração termina bem.
TEST_F(Integridade, VolumeSoDePastasCriaAsPastasETerminaBem) {
    GravaFita({ItemDeTeste(u"a\\"), ItemDeTeste(u"a\\b\\"), ItemDeTeste(u"c\\")});
    RespondeTudo(true);
    Restaura(true);
    EXPECT_TRUE(fs::is_directory(Restaurado("a/b")));
    EXPECT_TRUE(fs::is_directory(Restaurado("c")));
    EXPECT_EQ(resumo.Desfecho(), TDesfecho::TudoRestaurado);
}

}  // namespace

namespace {

// Um registro recusado diz no log qual campo, em que byte, quebrou a regra (a
// mensagem ao usuário continua a mesma: não é do produto ou está danificado).
TEST_F(Integridade, RegistroRecusadoDizOCampoNoLog) {
    struct Caso {
        gera::Dano dano;
        const char* campo;
    };
    const Caso casos[] = {
        {gera::Dano::AssinaturaCentral, "campo assinatura da entrada central (byte 0 do registro)"},
        {gera::Dano::VersaoFeitaPor, "campo versão feita por (byte 4 do registro)"},
        {gera::Dano::ExtraNoCabecalhoLocal,
         "campo tamanho do extra do cabeçalho local (byte 28 do registro)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        Recomeca();
        fs::remove_all(pasta / "logs");
        fs::create_directories(pasta / "logs");
        gera::AplicaDano(GravaZip(), c.dano, 1);
        RespondeTudo(false);
        Porta().RespondeMensagem(botao::kOK);  // a mensagem de arquivo danificado
        Restaura(false);
        const std::string log = LeArquivoInteiro(pasta / "logs/KAP.log");
        EXPECT_NE(log.find(c.campo), std::string::npos) << log;
    }
}

}  // namespace
