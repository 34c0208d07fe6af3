// Falhas da camada de arquivos injetadas no meio de restaurações de ponta a ponta
// (coordenador e porta roteirizada): disco cheio, erro de E/S, mídia protegida,
// acesso negado e gravação curta na criação, gravação, atributos e renomeação do
// destino, e erro de E/S na leitura da origem. Cada caso termina com a mensagem
// certa e o resultado certo, sem arquivo pela metade com cara de completo e sem
// estragar o arquivo que já existia no destino.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>

#include "RestauradorApoio.h"
#include "VolumesDeTeste.h"
#include "app/Restaurador.h"
#include "dialogs/ModeloListaDeVolumes.h"
#include "gera/VolumeMultiFita.h"
#include "gera/ZipEntrada.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "platform/CodigosErro.h"
#include "platform/FalhasInjetadas.h"
#include "platform/UnidadesDeFita.h"

namespace fs = std::filesystem;
using plataforma::falhas::Chamada;

namespace {

enum class Origem {
    ZipGuardado,
    ZipDeflate,
    ZipImplode,
    ZipCifrado,
    ZipPartes,
    ZipDiscos,
    FitaGuardada,
    FitaComprimida,
    FitaDuasFitas,
};

const char* Nome(Origem o) {
    switch (o) {
        case Origem::ZipGuardado:
            return "zip guardado";
        case Origem::ZipDeflate:
            return "zip deflate";
        case Origem::ZipImplode:
            return "zip implode";
        case Origem::ZipCifrado:
            return "zip cifrado";
        case Origem::ZipPartes:
            return "zip em partes";
        case Origem::ZipDiscos:
            return "zip em discos";
        case Origem::FitaGuardada:
            return "fita guardada";
        case Origem::FitaComprimida:
            return "fita comprimida";
        case Origem::FitaDuasFitas:
            return "volume em duas fitas";
    }
    return "?";
}

bool EhFita(Origem o) {
    return o == Origem::FitaGuardada || o == Origem::FitaComprimida || o == Origem::FitaDuasFitas;
}

// Onde a falha cai, contando só as chamadas do tipo sobre o caminho vigiado.
enum class Quando { Primeira, Ultima };

struct Falha {
    const char* nome;
    Chamada chamada;
    uint32_t codigo;  // 0 com curta
    bool curta;
    bool naOrigem;  // vigia a origem (leituras) em vez do destino
    Quando quando;
    // Texto que a pergunta de continuar (ou a mensagem do fim) tem de trazer; nulo:
    // a restauração termina com êxito, sem pergunta.
    const char* motivo;
};

// O conteúdo dos arquivos de todas as origens: um existente no destino ("b.bin")
// é sobrescrito com Sim para todos.
const std::map<std::string, std::string>& Arquivos() {
    static const std::map<std::string, std::string> m = [] {
        std::map<std::string, std::string> r;
        std::string grande;
        for (int i = 0; grande.size() < 140000; ++i) {
            grande += "linha " + std::to_string(i * 7919 % 10007) + " do arquivo grande\r\n";
        }
        r["docs/a.txt"] = grande;
        r["b.bin"] = std::string(3000, 'b') + "fim";
        r["docs/c.txt"] = "c";
        return r;
    }();
    return m;
}
const std::string kAntigo = "o arquivo que já existia";

class FalhasInjetadas : public CoordenadorTeste {
  protected:
    static constexpr uint32_t kUnidade = 6;
    static constexpr int32_t kBloco = 1024;

    WideString Zip() const { return pasta.Programa() + u"\\origem\\b.zip"; }

    void GravaOrigem(Origem o) {
        fs::create_directories(pasta / "origem");
        if (EhFita(o)) {
            GravaFita(o);
        } else {
            GravaZip(o);
        }
    }

    void GravaZip(Origem o) {
        const auto metodo = o == Origem::ZipGuardado  ? gera::MetodoZip::Armazenado
                            : o == Origem::ZipImplode ? gera::MetodoZip::Implode
                                                      : gera::MetodoZip::Deflate;
        std::vector<gera::EntradaZip> entradas = {gera::PastaZip(u"docs\\")};
        for (const auto& [nome, dados] : Arquivos()) {
            WideString n = texto::DeUtf8(nome);
            std::replace(n.begin(), n.end(), u'/', u'\\');
            entradas.push_back(gera::ArquivoZip(n, dados, metodo));
        }
        gera::OpcoesZip op;
        if (o == Origem::ZipCifrado) {
            op.senha = u"segredo";
        }
        if (o == Origem::ZipPartes || o == Origem::ZipDiscos) {
            op.divisao = o == Origem::ZipPartes ? gera::Divisao::Partes : gera::Divisao::Discos;
            op.discos = 3;
        }
        const auto mapa = gera::GravaZip(pasta / "origem/b.zip", entradas, op);
        if (o == Origem::ZipDiscos) {
            // O "drive": origem/b.zip recebe o disco que cada pedido quer.
            discos = mapa.arquivos;
            CopiaPorCima(discos.back(), pasta / "origem/b.zip");
            for (int i = 0; i < 12; ++i) {
                Porta().RespondeDisco(true, [this] { TrocaDisco(); });
            }
        }
        if (o == Origem::ZipCifrado) {
            Porta().RespondeTexto(u"segredo");
        }
    }

    void TrocaDisco() {
        const WideString pedido = Porta().PerguntasDoTipo(TTipoPergunta::Disco).back().texto;
        const WideString prefixo = u"Por favor, insira o disco #";
        if (pedido.rfind(prefixo, 0) == 0) {
            discoNoDrive = std::stoul(texto::ParaUtf8(pedido.substr(prefixo.size()))) - 1;
        } else if (pedido == W("Por favor, insira o próximo disco.")) {
            ++discoNoDrive;
        } else {
            discoNoDrive = discos.size() - 1;
        }
        CopiaPorCima(discos.at(discoNoDrive), pasta / "origem/b.zip");
    }

    void GravaFita(Origem o) {
        std::vector<gera::ItemDoVolume> itens = {ItemDeTeste(u"docs\\")};
        for (const auto& [nome, dados] : Arquivos()) {
            WideString n = texto::DeUtf8(nome);
            std::replace(n.begin(), n.end(), u'/', u'\\');
            itens.push_back(ItemDeTeste(n, dados));
        }
        gera::FitasDoVolume f;
        f.tamanhoBloco = kBloco;
        f.volume = VolumeDeTeste(u"Volume", itens);
        if (o == Origem::FitaComprimida) {
            f.volume.cabecalho.compressao = 2;
            f.volume.cabecalho.algoritmo = 8;
            f.compressor = gera::DeflateCru;
        }
        if (o == Origem::FitaDuasFitas) {
            f.blocosPorFita = {30};
        }
        const auto fitas = gera::MontaFitasDoVolume(f);
        plataforma::ConfiguracaoFitaVirtual c;
        for (size_t i = 0; i < fitas.fitas.size(); ++i) {
            const fs::path imagem = pasta / ("origem/fita" + std::to_string(i + 1) + ".tap");
            gera::GravaImagemSimh(fitas.fitas[i], imagem);
            c.imagens.push_back(imagem.string());
        }
        plataforma::UnidadesDeFita::Global().RegistraVirtual(kUnidade, c);
        // Pedidos de fita: a unidade virtual carrega a próxima imagem (em ciclo) a
        // cada troca. Depois de uma falha o leitor pode pedir a fita de novo.
        for (size_t i = 1; i < 4 * fitas.fitas.size(); ++i) {
            Porta().RespondeMensagem(botao::kOK);
        }
    }

    void Responde(Origem o) {
        if (EhFita(o)) {
            Porta().RespondeVolumes([](TModeloListaDeVolumes& m) {
                m.Seleciona(0);
                m.MarcaTodos();
                return true;
            });
            Porta().RespondeVolumes([](TModeloListaDeVolumes&) { return false; });
        } else {
            Porta().RespondeArvore(Todos());
        }
        if (EhFita(o)) {
            Porta().RespondeMensagem(botao::kOK);  // um erro de leitura da fita é avisado
        }
        Porta().RespondeDestino(Pasta(Destino()));
        Porta().RespondeSobrescrita(TRespostaSobrescrita::SimParaTodos);
        Porta().RespondeContinuar(TRespostaContinuar::SimParaTodos);
        Porta().RespondeMensagemComTimeout(botao::kOK, false);
    }

    bool Restaura(Origem o) {
        TRestaurador r(Porta());
        bool ok = false;
        if (EhFita(o)) {
            ok = r.RestoreTapeBackup(TIPO_GENERICO, false, WideString(), false, WideString(), 0,
                                     kUnidade, kBloco, true, _UsarSlots, nullptr);
        } else {
            ok = r.RestauraBackup(TIPO_GENERICO, false, WideString(), Zip(), false, nullptr, 0);
        }
        resumo = r.Resumo();
        return ok;
    }

    // Uma restauração inteira, preparada do zero; devolve quantas chamadas de cada
    // tipo ela fez no caminho vigiado.
    std::array<uint64_t, plataforma::falhas::kTiposDeChamada> Executa(
        Origem o, const plataforma::falhas::Falha& falha) {
        TearDown();
        SetUp();
        fs::remove_all(pasta / "rest");
        fs::remove_all(pasta / "origem");
        fs::create_directories(pasta / "rest");
        GravaArquivoInteiro(pasta / "rest/b.bin", kAntigo);
        GravaOrigem(o);
        Responde(o);
        plataforma::falhas::Programa(falha);
        ok = Restaura(o);
        std::array<uint64_t, plataforma::falhas::kTiposDeChamada> contagem{};
        for (size_t i = 0; i < contagem.size(); ++i) {
            contagem[i] = plataforma::falhas::Contagem(static_cast<Chamada>(i));
        }
        plataforma::falhas::Desliga();
        return contagem;
    }

    std::string Vigiado(bool naOrigem) const {
        return (pasta / (naOrigem ? "origem/" : "rest/")).string();
    }

    // Cada arquivo do destino ou não existe ou está inteiro; o que já existia ou
    // ficou como era, ou foi trocado pelo novo inteiro (senão, fica em pendentes).
    void ConfereDestino() {
        for (const auto& [nome, dados] : Arquivos()) {
            const fs::path p = Restaurado(nome);
            if (nome == "b.bin") {
                const std::string agora = fs::exists(p) ? LeArquivoInteiro(p) : "(apagado)";
                if (agora != kAntigo && agora != dados) {
                    pendentes.push_back("o arquivo que existia foi perdido");
                }
                continue;
            }
            if (fs::exists(p)) {
                EXPECT_EQ(LeArquivoInteiro(p), dados) << nome << " ficou pela metade";
            }
        }
    }

    // O que o destino tem de errado.
    std::vector<std::string> pendentes;
    std::vector<fs::path> discos;
    size_t discoNoDrive = 0;
    TResumoRestauracao resumo;
    bool ok = false;
};

const Origem kOrigens[] = {Origem::ZipGuardado,  Origem::ZipDeflate,     Origem::ZipImplode,
                           Origem::ZipCifrado,   Origem::ZipPartes,      Origem::ZipDiscos,
                           Origem::FitaGuardada, Origem::FitaComprimida, Origem::FitaDuasFitas};

// As mensagens do programa (na pergunta de continuar) para o arquivo que falhou.
const char* const kCheio = "unidade de destino cheia.";
const char* const kNaoGravou = "não foi possível escrever no arquivo.";
const char* const kNaoCriou = "não foi possível criar arquivo";
// A origem que falha na leitura: o arquivo ZIP ou a fita.
const char* const kNaoLeu = "não foi possível ler o arquivo|problemas ao ler um bloco da fita";

const Falha kFalhas[] = {
    {"disco cheio na primeira gravação", Chamada::Grava, 112, false, false, Quando::Primeira,
     kCheio},
    {"disco cheio na última gravação", Chamada::Grava, 112, false, false, Quando::Ultima, kCheio},
    {"erro de E/S na gravação", Chamada::Grava, 1117, false, false, Quando::Ultima, kNaoGravou},
    {"gravação curta", Chamada::Grava, 0, true, false, Quando::Primeira, kCheio},
    {"criação com acesso negado", Chamada::Cria, 5, false, false, Quando::Primeira, kNaoCriou},
    {"criação em mídia protegida", Chamada::Cria, 19, false, false, Quando::Ultima, kNaoCriou},
    {"atributos com acesso negado", Chamada::Atributos, 5, false, false, Quando::Ultima, nullptr},
    {"erro de E/S na leitura da origem", Chamada::Le, 1117, false, true, Quando::Ultima, kNaoLeu},
};

class CadaFalha : public FalhasInjetadas,
                  public ::testing::WithParamInterface<std::tuple<Origem, Falha>> {};

TEST_P(CadaFalha, TerminaComAMensagemCertaSemEstragarNada) {
    const auto [o, f] = GetParam();
    if (o == Origem::ZipImplode && !gera::ImplodeDisponivel()) {
        GTEST_SKIP() << "construção sem o compressor implode";
    }
    // Primeiro sem falha, para saber quantas chamadas a restauração faz.
    plataforma::falhas::Falha contar;
    contar.prefixo = Vigiado(f.naOrigem);
    const auto contagem = Executa(o, contar);
    ASSERT_TRUE(ok) << "a restauração sem falha não terminou bem";
    const uint64_t total = contagem[static_cast<size_t>(f.chamada)];
    ASSERT_GT(total, 0u) << "nenhuma chamada do tipo para falhar";
    ConfereDestino();
    ASSERT_TRUE(pendentes.empty()) << "sem falha nenhuma o destino já ficou errado";

    plataforma::falhas::Falha falha = contar;
    falha.chamada = f.chamada;
    falha.codigo = f.codigo;
    falha.curta = f.curta;
    falha.enesima = f.quando == Quando::Primeira ? 1 : static_cast<uint32_t>(total);
    Executa(o, falha);
    ConfereDestino();
    const auto continuar = Do(TTipoPergunta::Continuar);
    const auto aviso = Do(TTipoPergunta::MensagemComTimeout);
    if (f.motivo == nullptr) {
        EXPECT_TRUE(ok);
        EXPECT_TRUE(continuar.empty());
        EXPECT_EQ(resumo.falhas, 0);
        return;
    }
    std::vector<WideString> textos;
    for (const auto& q : continuar) {
        textos.push_back(q.texto);
    }
    for (const auto& m : Do(TTipoPergunta::Mensagem)) {
        textos.push_back(m.texto);
    }
    bool achou = false;
    std::string motivos = f.motivo;
    for (size_t i = 0; i <= motivos.size();) {
        const size_t fim = std::min(motivos.find('|', i), motivos.size());
        const WideString m = texto::DeUtf8(motivos.substr(i, fim - i));
        for (const auto& t : textos) {
            achou = achou || t.find(m) != WideString::npos;
        }
        i = fim + 1;
    }
    EXPECT_TRUE(achou) << "nenhuma mensagem com \"" << f.motivo << "\"; " << textos.size()
                       << " mensagens: " << (textos.empty() ? "" : texto::ParaUtf8(textos[0]));
    // O resumo conta o item que falhou e o aviso final não fala em êxito.
    EXPECT_GT(resumo.NaoRestaurados(), 0);
    EXPECT_EQ(resumo.Desfecho(), TDesfecho::ComFalhas);
    for (const auto& a : aviso) {
        EXPECT_EQ(a.texto.find(W("êxito")), WideString::npos);
    }
    EXPECT_TRUE(pendentes.empty()) << pendentes.front();
}

std::string NomeDoCaso(const ::testing::TestParamInfo<std::tuple<Origem, Falha>>& info) {
    std::string r = std::string(Nome(std::get<0>(info.param))) + "_" + std::get<1>(info.param).nome;
    for (char& c : r) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return r;
}

INSTANTIATE_TEST_SUITE_P(Tabela, CadaFalha,
                         ::testing::Combine(::testing::ValuesIn(kOrigens),
                                            ::testing::ValuesIn(kFalhas)),
                         NomeDoCaso);

}  // namespace
