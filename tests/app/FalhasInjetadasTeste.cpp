// Falhas da camada de arquivos injetadas no meio de restaurações de ponta a ponta
// (coordenador e porta roteirizada): disco cheio, erro de E/S, mídia protegida,
// acesso negado e gravação curta na criação, gravação, atributos e renomeação do
// destino, e erro de E/S na leitura da origem. Cada caso termina com a mensagem
// certa e o resultado certo, sem arquivo pela metade com cara de completo e sem
// estragar o arquivo que já existia no destino.
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "RestauradorApoio.h"
#include "VolumesDeTeste.h"
#include "app/Restaurador.h"
#include "dialogs/ModeloListaDeVolumes.h"
#include "gera/VolumeMultiFita.h"
#include "gera/ZipCifra.h"
#include "gera/ZipDanos.h"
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
        for (const auto& [nome, dados] : *arquivos) {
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
        if (danoNoZip) {
            danoNoZip(mapa, entradas);
        }
        if (o == Origem::ZipDiscos) {
            // O "drive": origem/b.zip recebe o disco que cada pedido quer.
            discos = mapa.arquivos;
            CopiaPorCima(discos.back(), pasta / "origem/b.zip");
            for (int i = 0; i < 12; ++i) {
                Porta().RespondeDisco(true, [this] { TrocaDisco(); });
            }
        }
        if (o == Origem::ZipCifrado) {
            Porta().RespondeTexto(senhaDada.empty() ? u"segredo" : senhaDada);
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
        for (const auto& [nome, dados] : *arquivos) {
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
        auto fitas = gera::MontaFitasDoVolume(f);
        if (danoNaFita) {
            danoNaFita(fitas);
        }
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
            Porta().RespondeTrocaDeFita(true);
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
        if (soConfere) {
            r.SoConfere();
        }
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
        fs::create_directories((pasta / "rest" / existente).parent_path());
        GravaArquivoInteiro(pasta / "rest" / existente, kAntigo);
        fs::last_write_time(pasta / "rest" / existente, kDataDoAntigo);
        dataDoAntigo = fs::last_write_time(pasta / "rest" / existente);  // como o sistema a guardou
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

    // O teste do backup (a saída nula) com a primeira criação no destino dando
    // disco cheio, como um backup maior que o espaço livre: nenhuma chamada pode
    // chegar ao destino, e o arquivo que já estava lá não é perguntado nem tocado.
    void SoConfereComDiscoCheio(Origem o) {
        soConfere = true;
        plataforma::falhas::Falha cheio;
        cheio.chamada = Chamada::Cria;
        cheio.enesima = 1;
        cheio.codigo = 112;
        cheio.prefixo = Vigiado(false);
        const auto contagem = Executa(o, cheio);
        for (size_t i = 0; i < contagem.size(); ++i) {
            EXPECT_EQ(contagem[i], 0u) << "chamada " << i << " chegou ao destino";
        }
        std::vector<std::string> noDestino;
        for (const auto& e : fs::recursive_directory_iterator(pasta / "rest")) {
            noDestino.push_back(fs::relative(e.path(), pasta / "rest").generic_string());
        }
        std::vector<std::string> esperado;
        for (fs::path p = existente; !p.empty(); p = p.parent_path()) {
            esperado.insert(esperado.begin(), p.generic_string());
        }
        EXPECT_EQ(noDestino, esperado);
        EXPECT_EQ(LeArquivoInteiro(Restaurado(existente)), kAntigo);
        EXPECT_EQ(fs::last_write_time(Restaurado(existente)), dataDoAntigo);
        EXPECT_TRUE(Do(TTipoPergunta::Sobrescrita).empty());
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

    // Os arquivos das origens, o que já existe no destino e os danos e a senha que
    // a origem recebe (as tabelas que não são a das falhas injetadas os trocam).
    const std::map<std::string, std::string>* arquivos = &Arquivos();
    std::string existente = "b.bin";
    std::function<void(const gera::MapaZip&, const std::vector<gera::EntradaZip>&)> danoNoZip;
    std::function<void(gera::FitasGeradas&)> danoNaFita;
    WideString senhaDada;
    bool soConfere = false;  // o teste do backup, pela saída nula
    static inline const fs::file_time_type kDataDoAntigo =
        fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::file_time_type dataDoAntigo;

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

class TesteSemGravar : public FalhasInjetadas, public ::testing::WithParamInterface<Origem> {};

TEST_P(TesteSemGravar, ConfereTudoComODestinoCheio) {
    const Origem o = GetParam();
    if (o == Origem::ZipImplode && !gera::ImplodeDisponivel()) {
        GTEST_SKIP() << "construção sem o compressor implode";
    }
    SoConfereComDiscoCheio(o);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(Do(TTipoPergunta::Continuar).empty());
    EXPECT_EQ(resumo.restaurados, static_cast<int64_t>(Arquivos().size()));
    EXPECT_EQ(resumo.Desfecho(), TDesfecho::TudoRestaurado);
}

INSTANTIATE_TEST_SUITE_P(Tabela, TesteSemGravar, ::testing::ValuesIn(kOrigens),
                         [](const ::testing::TestParamInfo<Origem>& info) {
                             std::string r = Nome(info.param);
                             for (char& ch : r) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return r;
                         });

// Um membro que não confere, com o arquivo dele já no destino e a sobrescrita
// aceita: CRC errada, fluxo deflate danificado, senha errada que passa no byte de
// verificação (1 em 256), dados danificados na fita. Em todas as origens o arquivo
// existente fica como era (bytes e data), a cópia danificada fica ao lado dele e a
// mensagem diz onde; a restauração termina com falhas.
enum class DanoDoMembro { CrcErrado, DadoAlterado, SenhaQuePassa };

struct CasoDeCrc {
    const char* nome;
    Origem origem;
    const char* existente;  // o arquivo que já está no destino, e cujo membro falha
    DanoDoMembro dano;
};

// Os arquivos das origens e um maior que o que a leitura adiantada lê (o motor lê
// esse membro ele mesmo).
const std::map<std::string, std::string>& ArquivosComGrande() {
    static const std::map<std::string, std::string> m = [] {
        std::map<std::string, std::string> r = Arquivos();
        const auto grande = gera::BytesDe(gera::ConteudoAleatorio(1200000, 11));
        r["grande.bin"] = std::string(grande.begin(), grande.end());
        return r;
    }();
    return m;
}

// Uma senha errada cujo byte de verificação, com o cabeçalho de cifra do membro,
// confere: o motor só descobre o erro na CRC.
WideString SenhaErradaQuePassa(const fs::path& zip, const gera::MapaEntradaZip& membro,
                               uint32_t dataHoraDos) {
    const std::string bytes = LeArquivoInteiro(zip);
    const uint8_t esperado = static_cast<uint8_t>((dataHoraDos & 0xFFFF) >> 8);
    for (int i = 0; i < 100000; ++i) {
        const std::string senha = "errada" + std::to_string(i);
        gera::CifraZip cifra(senha);
        uint8_t ultimo = 0;
        for (size_t k = 0; k < 12; ++k) {
            ultimo = cifra.Decifra(static_cast<uint8_t>(bytes.at(membro.dados + k)));
        }
        if (ultimo == esperado) {
            return texto::DeUtf8(senha);
        }
    }
    ADD_FAILURE() << "nenhuma senha errada passa no byte de verificação";
    return u"errada";
}

WideString NomeNoBackup(const std::string& nome) {
    WideString n = texto::DeUtf8(nome);
    std::replace(n.begin(), n.end(), u'/', u'\\');
    return n;
}

// "pasta/nome (danificado).ext"
std::string NomeDaCopia(const std::string& nome) {
    const fs::path p(nome);
    return (p.parent_path() / (p.stem().string() + " (danificado)" + p.extension().string()))
        .generic_string();
}

std::vector<std::string> TemporariosEm(const fs::path& raiz) {
    std::vector<std::string> r;
    for (const auto& e : fs::recursive_directory_iterator(raiz)) {
        const std::string n = e.path().filename().string();
        if (n.rfind("~kap", 0) == 0 && n.size() > 8 && n.substr(n.size() - 4) == ".tmp") {
            r.push_back(e.path().string());
        }
    }
    return r;
}

class CrcComArquivoExistente : public FalhasInjetadas,
                               public ::testing::WithParamInterface<CasoDeCrc> {
  protected:
    // O membro do caso danificado na origem que Executa vai gravar.
    void Danifica(const CasoDeCrc& c) {
        arquivos = &ArquivosComGrande();
        existente = c.existente;
        const WideString alvo = NomeNoBackup(c.existente);
        danoNoZip = [this, c, alvo](const gera::MapaZip& mapa,
                                    const std::vector<gera::EntradaZip>& entradas) {
            const auto it =
                std::find_if(entradas.begin(), entradas.end(),
                             [&alvo](const gera::EntradaZip& e) { return e.nome == alvo; });
            ASSERT_NE(it, entradas.end());
            const auto i = static_cast<size_t>(it - entradas.begin());
            if (c.dano == DanoDoMembro::SenhaQuePassa) {
                senhaDada =
                    SenhaErradaQuePassa(mapa.arquivos.back(), mapa.entradas.at(i), it->dataHoraDos);
                return;
            }
            gera::AplicaDano(mapa,
                             c.dano == DanoDoMembro::CrcErrado ? gera::Dano::CrcErrado
                                                               : gera::Dano::DadoAlterado,
                             i);
        };
        // Na fita: um byte no meio dos dados do arquivo (a CRC do diretório não confere,
        // ou o fluxo comprimido fica inválido).
        danoNaFita = [alvo](gera::FitasGeradas& fitas) {
            for (const auto& e : fitas.diretorio.entradas) {
                if (e.nome == alvo) {
                    const int64_t meio = e.tamanhoNaFita / 2;
                    auto& bloco =
                        fitas.fitas.at(0)
                            .Objetos()
                            .at(static_cast<size_t>(fitas.primeiroBlocoDeDados.at(0) +
                                                    e.deslocamentoEmBlocos + meio / kBloco))
                            .bytes;
                    bloco.at(static_cast<size_t>(meio % kBloco)) ^= 0x01;
                    return;
                }
            }
            ADD_FAILURE() << "o arquivo não está no diretório da fita";
        };
    }
};

// No teste o mesmo membro falha com a mensagem de CRC, e nada vai para o destino:
// nem o arquivo, nem a cópia danificada ao lado do existente.
TEST_P(CrcComArquivoExistente, NoTesteFalhaPelaCrcSemGravarNada) {
    const CasoDeCrc& c = GetParam();
    if (c.origem == Origem::ZipImplode && !gera::ImplodeDisponivel()) {
        GTEST_SKIP() << "construção sem o compressor implode";
    }
    Danifica(c);
    SoConfereComDiscoCheio(c.origem);
    ASSERT_FALSE(HasFatalFailure());
    const auto continuar = Do(TTipoPergunta::Continuar);
    ASSERT_EQ(continuar.size(), 1u);
    EXPECT_NE(continuar[0].texto.find(W("problemas no CRC")), WideString::npos)
        << texto::ParaUtf8(continuar[0].texto);
    EXPECT_EQ(continuar[0].texto.find(W("cópia danificada")), WideString::npos)
        << texto::ParaUtf8(continuar[0].texto);
    // A senha errada também recusa os outros membros cifrados.
    EXPECT_GE(resumo.NaoRestaurados(), 1);
    EXPECT_EQ(resumo.restaurados + resumo.NaoRestaurados(), static_cast<int64_t>(arquivos->size()));
    EXPECT_EQ(resumo.Desfecho(), TDesfecho::ComFalhas);
}

TEST_P(CrcComArquivoExistente, OExistenteFicaEACopiaDanificadaAoLado) {
    const CasoDeCrc& c = GetParam();
    if (c.origem == Origem::ZipImplode && !gera::ImplodeDisponivel()) {
        GTEST_SKIP() << "construção sem o compressor implode";
    }
    Danifica(c);
    Executa(c.origem, {});
    ASSERT_FALSE(HasFatalFailure());

    const fs::path antigo = Restaurado(c.existente);
    EXPECT_EQ(LeArquivoInteiro(antigo), kAntigo) << "o arquivo existente foi trocado";
    EXPECT_EQ(fs::last_write_time(antigo), dataDoAntigo) << "o arquivo existente foi tocado";
    const fs::path copia = Restaurado(NomeDaCopia(c.existente));
    ASSERT_TRUE(fs::exists(copia))
        << "a cópia danificada não ficou ao lado: " << copia << "; "
        << (Do(TTipoPergunta::Continuar).empty()
                ? std::string("sem pergunta")
                : texto::ParaUtf8(Do(TTipoPergunta::Continuar)[0].texto));
    if (c.dano == DanoDoMembro::CrcErrado) {
        // Os dados vieram inteiros; só a CRC gravada não confere.
        EXPECT_EQ(LeArquivoInteiro(copia), arquivos->at(c.existente));
    }
    EXPECT_TRUE(TemporariosEm(pasta / "rest").empty());

    const WideString onde = W("A cópia danificada ficou em \"") + Destino() +
                            NomeNoBackup(NomeDaCopia(c.existente)) +
                            W("\"; o arquivo existente não foi alterado.");
    bool disse = false;
    for (const auto& q : Do(TTipoPergunta::Continuar)) {
        disse = disse || (q.texto.find(W("problemas no CRC")) != WideString::npos &&
                          q.texto.find(onde) != WideString::npos);
    }
    EXPECT_TRUE(disse) << "nenhuma mensagem diz onde ficou a cópia: " << texto::ParaUtf8(onde);
    EXPECT_GT(resumo.NaoRestaurados(), 0);
    EXPECT_EQ(resumo.Desfecho(), TDesfecho::ComFalhas);
}

const CasoDeCrc kCasosDeCrc[] = {
    {"zip leitura adiantada crc errado", Origem::ZipDeflate, "b.bin", DanoDoMembro::CrcErrado},
    {"zip leitura adiantada fluxo danificado", Origem::ZipDeflate, "docs/a.txt",
     DanoDoMembro::DadoAlterado},
    {"zip guardado dado alterado", Origem::ZipGuardado, "b.bin", DanoDoMembro::DadoAlterado},
    {"zip implode crc errado", Origem::ZipImplode, "docs/a.txt", DanoDoMembro::CrcErrado},
    {"zip caminho do motor crc errado", Origem::ZipDeflate, "grande.bin", DanoDoMembro::CrcErrado},
    {"zip caminho do motor fluxo danificado", Origem::ZipDeflate, "grande.bin",
     DanoDoMembro::DadoAlterado},
    {"zip em partes crc errado", Origem::ZipPartes, "docs/a.txt", DanoDoMembro::CrcErrado},
    {"zip em discos crc errado", Origem::ZipDiscos, "b.bin", DanoDoMembro::CrcErrado},
    {"zip cifrado senha errada que passa", Origem::ZipCifrado, "b.bin",
     DanoDoMembro::SenhaQuePassa},
    {"fita guardada na thread principal", Origem::FitaGuardada, "b.bin",
     DanoDoMembro::DadoAlterado},
    {"fita guardada pelas duas threads", Origem::FitaGuardada, "docs/a.txt",
     DanoDoMembro::DadoAlterado},
    {"fita comprimida", Origem::FitaComprimida, "docs/a.txt", DanoDoMembro::DadoAlterado},
    {"fita comprimida arquivo grande", Origem::FitaComprimida, "grande.bin",
     DanoDoMembro::DadoAlterado},
};

INSTANTIATE_TEST_SUITE_P(Tabela, CrcComArquivoExistente, ::testing::ValuesIn(kCasosDeCrc),
                         [](const ::testing::TestParamInfo<CasoDeCrc>& info) {
                             std::string r = info.param.nome;
                             for (char& ch : r) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return r;
                         });

}  // namespace
