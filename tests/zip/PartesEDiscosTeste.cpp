// ZIPs em partes e em discos: nomes das partes nas duas formas, o marcador do
// KAP.ini, pedidos de disco pela porta roteirizada, e a leitura de um membro, de
// um descritor de dados e do diretório central cortados entre partes ou discos.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PastaTemporaria.h"
#include "RegistrosTesteMontagem.h"
#include "base/EstadoGlobal.h"
#include "foundation/Erros.h"
#include "foundation/Log.h"
#include "interacao/InteracaoRoteirizada.h"
#include "zip/CentralDirectoryEntry.h"
#include "zip/DataDescriptor.h"
#include "zip/FimDoArquivoZip.h"
#include "zip/LocalFileHeader.h"

namespace {

// Builds a small ZIP in memory, cuts it at chosen offsets and checks that the reader gives back
// the same member, descriptor and directory, whether the pieces are part files side by side or
// disks swapped in one place. ZipLogico makes the pieces; the fixture writes them to a temporary
// folder, opens b.zip and goes from the end record to the directory and then back to the member.
// For disks, a scripted port answers a request by overwriting b.zip with the piece the request
// text asks for, so replies must be queued before the read that needs them. The other tests cover
// part names, request texts, marker detection, log lines and the errors raised.
std::string ComoTexto(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

// Um ZIP pequeno do produto como um fluxo só, antes de ser cortado: o membro
// a.txt guardado (cabeçalho 0-35, dados 35-135, descritor 135-147), o diretório
// central (a.txt 147-198, pasta/ 198-250) e o fim (250-278).
struct ZipLogico {
    // These offsets follow from the record sizes and name lengths: 30 + 5 bytes of local header
    // give 35, 12 of descriptor end at 147, and central entries of 46 + 5 and 46 + 6 end at 250.
    // Renaming a member or adding a field means changing them, and the cuts in kCortes too.
    static constexpr size_t kDados = 35, kTamanho = 100, kCentral = 147, kFimCentral = 250;
    std::string dados;
    uint32_t crc = 0;

    ZipLogico() {
        // The repeating alphabet makes a badly joined read visible: a byte lost or read twice at a
        // cut shifts all the letters after it.
        for (size_t i = 0; i < kTamanho; ++i) {
            dados.push_back(static_cast<char>('A' + i % 26));
        }
        crc =
            static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(dados.data()), kTamanho));
    }

    // Os bytes com os cortes dados; o fim diz em que disco e onde o diretório começa.
    std::vector<std::string> Partes(const std::vector<size_t>& cortes) const {
        // The cuts must be ascending and inside the stream, because each piece is taken as the
        // bytes from the previous cut up to this one. N cuts give N + 1 pieces, and the last piece
        // always carries the end of the stream.
        Local l;
        l.versao = 10;
        l.metodo = 0;
        l.nome = "a.txt";
        Central a;
        a.nome = "a.txt";
        a.metodo = 0;
        a.feitaPor = a.precisa = 10;
        a.comprimido = a.original = kTamanho;
        a.crc = crc;
        Central p;
        p.nome = "pasta/";
        p.metodo = 0;
        p.feitaPor = p.precisa = 10;
        p.comprimido = p.original = 0;
        p.externos = 0x10;
        // Twelve bytes with no signature in front: the CRC and then the two sizes, which are equal
        // because the member is stored.
        Bytes descritor;
        descritor.u32(crc).u32(kTamanho).u32(kTamanho);

        Fim f;
        // Disks count from zero, so the number of cuts is also the number of the last disk.
        f.disco = static_cast<uint16_t>(cortes.size());
        size_t inicioDoDisco = 0;
        for (size_t c : cortes) {
            // A cut exactly at 147 counts, since the directory then opens the new disk at offset
            // 0. With cuts 80 and 170 only the first one counts: the directory starts on disk 1,
            // at offset 147 - 80 = 67.
            if (c <= kCentral) {
                ++f.discoInicio;
                inicioDoDisco = c;
            }
        }
        f.entradas = 2;
        f.entradasDisco = 2;
        f.tamanho = kFimCentral - kCentral;
        f.deslocamento = static_cast<uint32_t>(kCentral - inicioDoDisco);

        const std::string tudo = ComoTexto(l.Monta()) + dados + ComoTexto(descritor.v) +
                                 ComoTexto(a.Monta()) + ComoTexto(p.Monta()) + ComoTexto(f.Monta());
        std::vector<std::string> partes;
        size_t de = 0;
        for (size_t c : cortes) {
            partes.push_back(tudo.substr(de, c - de));
            de = c;
        }
        partes.push_back(tudo.substr(de));
        return partes;
    }
};

class PartesEDiscos : public ::testing::Test {
  protected:
    // The configuration folder is global, so it is pointed at this test's own folder to keep
    // KAP.ini and the log there. TearDown closes the ZIP and resets the global state for the next
    // test.
    void SetUp() override { DefinePastaDeLogsEConfiguracao(pasta.Programa() + u"\\"); }
    void TearDown() override {
        arquivo.Fecha();
        estado::ReiniciaTudo();
    }

    WideString Nome() const { return pasta.Programa() + u"\\b.zip"; }
    void DefineMarcador(const std::string& marcador) {
        GravaArquivoInteiro(pasta / "KAP.ini", "[ZIP_FILE]\r\nConst_part_zip=" + marcador + "\r\n");
    }
    // Grava as partes de um ZIP dividido: todas menos a última com o nome de parte.
    void GravaDividido(const std::vector<std::string>& partes, const std::string& separador,
                       const std::string& marcador = "#part#") {
        // Part files count from 1 and the last piece keeps the plain name: three pieces with a
        // space as separator become "b.zip #part#1", "b.zip #part#2" and "b.zip".
        for (size_t i = 0; i + 1 < partes.size(); ++i) {
            GravaArquivoInteiro(pasta / ("b.zip" + separador + marcador + std::to_string(i + 1)),
                                partes[i]);
        }
        GravaArquivoInteiro(pasta / "b.zip", partes.back());
    }
    // Em discos: o "drive" é b.zip; cada pedido respondido põe ali o disco pedido.
    void GravaEmDiscos(const std::vector<std::string>& partes) {
        // The last disk goes in first, because reading starts from the end record.
        discos = partes;
        GravaArquivoInteiro(pasta / "b.zip", partes.back());
    }
    // Queues that many accepted requests. The action runs when the request is answered and reads
    // the latest question, so the disk put in the drive depends on the text the reader really
    // showed; a wrong text brings in the wrong disk.
    void TrocaDiscoQuandoPedir(int vezes) {
        for (int i = 0; i < vezes; ++i) {
            porta().RespondeDisco(true, [this] {
                const auto pedido = porta().Perguntas().back().texto;
                GravaArquivoInteiro(pasta / "b.zip", discos.at(DiscoDoPedido(pedido)));
            });
        }
    }
    // O disco que o pedido quer: o número do texto, ou o seguinte ao atual.
    size_t DiscoDoPedido(const WideString& pedido) {
        const WideString prefixo = u"Por favor, insira o disco #";
        // The text counts from 1 and the list from 0: "#2." parses as 2, with stoul stopping at
        // the dot, and gives index 1.
        if (pedido.rfind(prefixo, 0) == 0) {
            discoNoDrive = std::stoul(texto::ParaUtf8(pedido.substr(prefixo.size()))) - 1;
        } else if (pedido == W("Por favor, insira o próximo disco.")) {
            // This request has no number, so the answer depends on discoNoDrive having followed
            // every earlier swap. AbreComoOMotor sets it to the last disk as its starting point.
            ++discoNoDrive;
        } else {
            discoNoDrive = discos.size() - 1;
        }
        return discoNoDrive;
    }
    void Abre() {
        ASSERT_EQ(plataforma::Arquivo::Abre(Nome(), plataforma::Acesso::Leitura,
                                            plataforma::Compartilhamento::Leitura,
                                            plataforma::Criacao::SoExistente, arquivo),
                  0u);
    }

    // Lê o ZIP como o motor: fim, diretório central inteiro, o membro e o descritor.
    // Abre b.zip, acha o fim e prepara o leitor como o motor: no último disco.
    TLeitorDeDiscos& AbreComoOMotor(bool zipPart) {
        Abre();
        ProcuraEndCentralDirectory(arquivo, Nome(), fim, info, porta());
        atual = fim.pNumberOfThisDisk;
        discoNoDrive = atual;
        pLeitor.emplace(arquivo, Nome(), zipPart, fim.pNumberOfThisDisk, atual, porta());
        pLeitor->DefineConferencia(conferencia);
        return *pLeitor;
    }
    // Fim de um ZIP cujo diretório central começa no disco 0, no deslocamento
    // em que a parte 0 acaba.
    static std::string FimComDiretorioNoFimDoDisco0(uint16_t ultimo) {
        Fim f;
        f.disco = ultimo;
        f.discoInicio = 0;
        f.entradas = f.entradasDisco = 2;
        f.deslocamento = ZipLogico::kCentral;
        f.tamanho = ZipLogico::kFimCentral - ZipLogico::kCentral;
        return ComoTexto(f.Monta());
    }

    // The full round trip for one layout. It returns void because the ASSERT macros need that; a
    // failed one leaves only this method, and the calling test goes on.
    void LeTudo(bool esperaDividido) {
        const bool zipPart = ZipParticionado(Nome());
        ASSERT_EQ(zipPart, esperaDividido);
        TLeitorDeDiscos& leitor = AbreComoOMotor(zipPart);
        FindCentralDir(leitor, info);

        std::vector<TCentralDirectoryEntry> entradas;
        // The entries are loaded through the disk reader and not from the open file, since one
        // entry may begin on one disk and end on the next. With a cut at 170, 23 bytes of the
        // first entry are on one side and 28 on the other.
        for (int64_t i = 0; i < info.TotalNumberOfCentralDirectoryEntries; ++i) {
            entradas.emplace_back(false, 10);
            entradas.back().Load(leitor, Nome(), false);
        }
        ASSERT_EQ(entradas.size(), 2u);
        EXPECT_EQ(entradas[0].pFileName, u"a.txt");
        EXPECT_EQ(entradas[1].pFileName, u"pasta/");
        EXPECT_EQ(atual, fim.pNumberOfThisDisk);  // o diretório acaba no último disco

        const auto& a = entradas[0];
        // The directory leaves the last disk open, while the member begins on an earlier one.
        // Testing the number first avoids asking for a disk that is already in place.
        if (atual != a.pDiskNumberStart) {
            leitor.AbreDisco(a.pDiskNumberStart, PedidoDisco(a.pDiskNumberStart));
        }
        // The offset counts from the start of the member's disk, so the seek is made on the
        // current disk. The header can also be read from that disk alone, because no layout cuts
        // inside its 35 bytes.
        ASSERT_EQ(leitor.DiscoAtual().Posiciona(a.pRelativeOffsetOfLocalHeader,
                                                plataforma::Origem::Inicio),
                  0u);
        TLocalFileHeader h(false, false, 10, _Normal);
        h.Load(leitor.DiscoAtual(), Nome());
        EXPECT_EQ(h.pFileName, u"a.txt");

        std::string lidos(ZipLogico::kTamanho, '\0');
        LeCampo(leitor, lidos.data(), ZipLogico::kTamanho, Nome());
        EXPECT_EQ(lidos, zip.dados);
        TDataDescriptor64 descritor(false);
        // There is no seek here: the descriptor comes right after the data, so this also checks
        // that the data read stopped at the exact byte, even after changing disks.
        descritor.Load(leitor, Nome());
        EXPECT_EQ(static_cast<uint32_t>(descritor.pCRC32), zip.crc);
        EXPECT_EQ(descritor.pUncompressedSize, static_cast<int64_t>(ZipLogico::kTamanho));
    }

    // Declared first so that it is destroyed last, after the open file and the reader that work
    // inside it.
    PastaDeTeste pasta;
    plataforma::Arquivo arquivo;
    TInteracaoRoteirizada& porta() { return *pPorta; }
    void NovaPorta() { pPorta = std::make_unique<TInteracaoRoteirizada>(); }

    std::unique_ptr<TInteracaoRoteirizada> pPorta = std::make_unique<TInteracaoRoteirizada>();
    ZipLogico zip;
    std::vector<std::string> discos;
    size_t discoNoDrive = 0;
    TEndCentralDirectory fim;
    TEndCentralDirectoryRestoreInfo info;
    uint32_t atual = 0;
    std::optional<TLeitorDeDiscos> pLeitor;
    TLeitorDeDiscos::Conferencia conferencia;  // a do motor: o disco é deste backup?
};

struct Cortes {
    const char* nome;
    std::vector<size_t> cortes;
};

// Offsets into the uncut stream of ZipLogico. A cut at 80 leaves 45 data bytes before it and 55
// after; 140 splits the descriptor 5 and 7; 135, 147 and 198 fall exactly between two records,
// where a reader can meet the end of a piece with nothing yet read. No cut may be below 35, as
// LeTudo reads the local header from a single disk.
const Cortes kCortes[] = {
    {"membro atravessa uma parte", {80}},
    {"membro atravessa duas partes", {50, 90}},
    {"descritor começa na parte seguinte", {135}},
    {"descritor cortado", {140}},
    {"diretório começa no início do último disco", {147}},
    {"diretório cortado no meio de uma entrada", {170}},
    {"diretório cortado entre entradas", {198}},
    {"diretório começa num disco que não é o último e atravessa", {147, 220}},
    {"tudo cortado", {20 + 35, 140, 160, 210}},
};

}  // namespace

TEST(NomesDasPartes, DuasFormasEBase) {
    struct Caso {
        const char16_t* arquivo;
        uint32_t n;
        bool comEspaco;
        const char16_t* marcador;
        const char16_t* esperado;
    };
    // The number is passed from zero and written from one, so 11 becomes 12. An existing marker is
    // cut off only in the form asked for: in the last case the name has no space before "#part#",
    // the spaced form is not found, and the new suffix is added to the whole name.
    const Caso casos[] = {
        {u"C:\\b\\Backup.zip", 0, true, u"#part#", u"C:\\b\\Backup.zip #part#1"},
        {u"C:\\b\\Backup.zip", 0, false, u"#part#", u"C:\\b\\Backup.zip#part#1"},
        {u"C:\\b\\Backup.zip", 11, true, u"_parte_", u"C:\\b\\Backup.zip _parte_12"},
        // O nome aberto já tem o marcador: é cortado antes dele.
        {u"C:\\b\\Backup.zip #part#3", 0, true, u"#part#", u"C:\\b\\Backup.zip #part#1"},
        {u"C:\\b\\Backup.zip#part#3", 1, false, u"#part#", u"C:\\b\\Backup.zip#part#2"},
        {u"C:\\b\\Backup.zip#part#3", 1, true, u"#part#", u"C:\\b\\Backup.zip#part#3 #part#2"},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(NomeDaParte(caso.arquivo, caso.n, caso.comEspaco, caso.marcador), caso.esperado);
    }
}

// The request takes the disk number from zero and shows it from one. The "next disk" text shows no
// number, but the request still carries the disk it refers to.
TEST(NomesDasPartes, Pedidos) {
    EXPECT_EQ(PedidoDisco(0).texto, u"Por favor, insira o disco #1.");
    EXPECT_EQ(PedidoDisco(9).texto, u"Por favor, insira o disco #10.");
    EXPECT_EQ(PedidoDisco(9).tipo, TPedidoDeDisco::Numero);
    EXPECT_EQ(PedidoProximoDisco(4).texto, W("Por favor, insira o próximo disco."));
    EXPECT_EQ(PedidoProximoDisco(4).disco, 4u);
    EXPECT_EQ(PedidoUltimoDisco().tipo, TPedidoDeDisco::Ultimo);
}

TEST_F(PartesEDiscos, DeteccaoDasPartesNasDuasFormasEComOutroMarcador) {
    struct Caso {
        const char* nomeDaParte;
        const char* marcadorNoIni;  // nullptr: sem KAP.ini
        bool dividido;
    };
    // Only part 1 proves that the ZIP is split, so a lone part 2 does not count. A marker in
    // KAP.ini replaces the default instead of adding to it, which is why "#part#1" is ignored once
    // "_parte_" is set.
    const Caso casos[] = {
        {"b.zip #part#1", nullptr, true},    {"b.zip#part#1", nullptr, true},
        {"b.zip #part#2", nullptr, false},   {"b.zip _parte_1", nullptr, false},
        {"b.zip _parte_1", "_parte_", true}, {"b.zip #part#1", "_parte_", false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nomeDaParte);
        // A new folder for each case, because a part file or a KAP.ini left by the previous one
        // would change the answer.
        PastaDeTeste outra;
        DefinePastaDeLogsEConfiguracao(outra.Programa() + u"\\");
        if (caso.marcadorNoIni) {
            GravaArquivoInteiro(outra / "KAP.ini",
                                std::string("[ZIP_FILE]\r\nConst_part_zip=") + caso.marcadorNoIni);
        }
        GravaArquivoInteiro(outra / caso.nomeDaParte, "x");
        EXPECT_EQ(ZipParticionado(outra.Programa() + u"\\b.zip"), caso.dividido);
    }
}

TEST_F(PartesEDiscos, SemKapIniOMarcadorPadraoEGravado) {
    // The order matters: asking for the marker is what writes KAP.ini, which the next line reads.
    EXPECT_EQ(MarcadorDePartes(), u"#part#");
    EXPECT_NE(LeArquivoInteiro(pasta / "KAP.ini").find("Const_part_zip=#part#"), std::string::npos);
}

TEST_F(PartesEDiscos, DivididoLeMembroDescritorEDiretorioCortados) {
    for (const char* separador : {" ", ""}) {
        for (const auto& c : kCortes) {
            SCOPED_TRACE(std::string(c.nome) + " / separador \"" + separador + "\"");
            // Emptying the folder removes the parts of the previous layout. Without it, files with
            // the spaced name would still be there when the form without a space is tested.
            std::filesystem::remove_all(pasta.Nativa());
            std::filesystem::create_directory(pasta.Nativa());
            GravaDividido(zip.Partes(c.cortes), separador);
            LeTudo(true);
            // Parts are found by name, so the user must never be asked for anything.
            EXPECT_TRUE(porta().Perguntas().empty());
            arquivo.Fecha();
        }
    }
}

TEST_F(PartesEDiscos, DivididoComOutroMarcador) {
    DefineMarcador("_parte_");
    GravaDividido(zip.Partes({80, 140}), " ", "_parte_");
    LeTudo(true);
}

TEST_F(PartesEDiscos, SegundaFormaDoNomeRegistraAsDuasTentativas) {
    // The logger is created before reading, since the lines checked below are written while the
    // parts are being opened.
    logger.Cria<TLoggerSingle>(u"KAPRestaura.log");
    GravaDividido(zip.Partes({80}), "");
    LeTudo(true);
    const std::string log = LeArquivoInteiro(pasta / "KAPRestaura.log");
    const std::string parte = texto::ParaUtf8(Nome()) + "#part#1";
    const std::string espaco = texto::ParaUtf8(Nome()) + " #part#1";
    EXPECT_NE(log.find(" - AskForDisk - Validando o Zip " + espaco), std::string::npos) << log;
    // The expected line has no space between "vez" and the path; the log text must keep that exact
    // form.
    EXPECT_NE(log.find(" - AskForDisk - Validando o Zip pela segunda vez" + parte),
              std::string::npos)
        << log;
}

TEST_F(PartesEDiscos, ParteQueFaltaDaErroDeLeitura) {
    auto partes = zip.Partes({80, 140});
    GravaDividido(partes, " ");
    // Part 2 holds bytes 80 to 139. The directory starts at 147, in b.zip itself, so it still
    // loads, and the error comes only when the member's data runs past part 1. The exception names
    // b.zip, not the absent part.
    std::filesystem::remove(pasta / "b.zip #part#2");
    try {
        LeTudo(true);
        FAIL() << "sem exceção";
    } catch (const EFileRead& e) {
        EXPECT_EQ(e.FileName(), Nome());
    }
}

TEST_F(PartesEDiscos, EmDiscosPedeCadaTrocaComOTextoCerto) {
    for (const auto& c : kCortes) {
        SCOPED_TRACE(c.nome);
        // A new port starts with no questions and no replies, so what is left of the 20 queued
        // below does not pass to the next layout.
        NovaPorta();
        GravaEmDiscos(zip.Partes(c.cortes));
        TrocaDiscoQuandoPedir(20);
        LeTudo(false);
        arquivo.Fecha();
        for (const auto& p : porta().Perguntas()) {
            EXPECT_EQ(p.tipo, TTipoPergunta::Disco);
            EXPECT_EQ(p.flags, estilo::kAvisoOKCancelar);
        }
    }
}

// Disposição conferida à mão: diretório em 1-2, membro em 0-1-2, três discos.
TEST_F(PartesEDiscos, EmDiscosSequenciaDePedidos) {
    GravaEmDiscos(zip.Partes({80, 170}));
    // Exactly as many replies as requests expected. The descriptor, at 135 to 146, is on the same
    // disk as the end of the data, so reading it asks for nothing more.
    TrocaDiscoQuandoPedir(4);
    LeTudo(false);
    std::vector<WideString> textos;
    for (const auto& p : porta().Perguntas()) {
        textos.push_back(p.texto);
    }
    const std::vector<WideString> esperados = {
        u"Por favor, insira o disco #2.",         // início do diretório central
        W("Por favor, insira o próximo disco."),  // o diretório continua no 3
        u"Por favor, insira o disco #1.",         // cabeçalho local de a.txt
        W("Por favor, insira o próximo disco."),  // os dados continuam no 2
    };
    EXPECT_EQ(textos, esperados);
}

// O disco seguinte de uma leitura que atravessa discos passa pela conferência: o
// que não confere (outro backup) é pedido de novo em discos; numa parte, a leitura
// falha como a de uma parte que falta.
TEST_F(PartesEDiscos, DiscoSeguinteQueNaoConfere_PedidoDeNovoOuErroDeLeitura) {
    std::vector<uint32_t> conferidos;
    conferencia = [&](uint32_t n, TFonteZip& disco) {
        uint64_t onde = 99;
        EXPECT_EQ(disco.Posiciona(0, plataforma::Origem::Atual, &onde), 0u);
        EXPECT_EQ(onde, 0u);  // no começo do disco
        conferidos.push_back(n);
        return conferidos.size() > 1;  // a primeira cópia dada é de outro backup
    };
    GravaEmDiscos(zip.Partes({80}));
    TrocaDiscoQuandoPedir(2);
    porta().RespondeDisco(true, [this] {
        GravaArquivoInteiro(pasta / "b.zip", discos.at(discoNoDrive));  // o mesmo de novo
    });
    LeTudo(false);
    std::vector<WideString> textos;
    for (const auto& p : porta().Perguntas()) {
        textos.push_back(p.texto);
    }
    EXPECT_EQ(textos, (std::vector<WideString>{u"Por favor, insira o disco #1.",
                                               W("Por favor, insira o próximo disco."),
                                               W("Por favor, insira o próximo disco.")}));
    EXPECT_EQ(conferidos, (std::vector<uint32_t>{1, 1}));
    arquivo.Fecha();
    pLeitor.reset();

    conferidos.clear();
    std::filesystem::remove_all(pasta.Nativa());
    std::filesystem::create_directory(pasta.Nativa());
    GravaDividido(zip.Partes({80}), " ");
    try {
        LeTudo(true);
        FAIL() << "sem exceção";
    } catch (const EFileRead& e) {
        EXPECT_EQ(e.FileName(), Nome());
    }
    EXPECT_EQ(conferidos, std::vector<uint32_t>{1});
}

TEST_F(PartesEDiscos, EmDiscosCancelarNoMeioDoMembro) {
    GravaEmDiscos(zip.Partes({80}));
    TrocaDiscoQuandoPedir(1);      // disco #1, para o cabeçalho
    porta().RespondeDisco(false);  // próximo disco: cancelado
    TLeitorDeDiscos& leitor = AbreComoOMotor(false);
    leitor.AbreDisco(0, PedidoDisco(0));
    leitor.DiscoAtual().Posiciona(ZipLogico::kDados, plataforma::Origem::Inicio);
    std::string buf(100, '\0');
    uint32_t erro = 0;
    // Disk 0 has only 45 of the 100 bytes wanted, so the read must ask for the next disk. Refusing
    // it ends the read with an exception instead of a short count, and the current disk stays 0.
    EXPECT_THROW(LeAteOFim(leitor, buf.data(), 100, erro), EUserCancel);
    EXPECT_EQ(atual, 0u);
}

TEST_F(PartesEDiscos, EmDiscosArquivoQueSumiu) {
    GravaEmDiscos(zip.Partes({80}));
    // The request is accepted, but the action deletes the file, so there is nothing to open when
    // the user says the disk is in. The file object must end up closed.
    porta().RespondeDisco(true, [this] { std::filesystem::remove(pasta / "b.zip"); });
    Abre();
    EXPECT_THROW(AbreDisco(arquivo, Nome(), false, 1, 0, PedidoDisco(0), porta()), EFileExists);
    EXPECT_FALSE(arquivo.Aberto());
}

// A parte onde o diretório começa acaba exatamente no deslocamento dele: pedir de
// novo reabriria a mesma parte sem fim; na segunda tentativa desiste.
TEST_F(PartesEDiscos, DivididoDesisteNaSegundaTentativa) {
    logger.Cria<TLoggerSingle>(u"KAPRestaura.log");
    auto partes = zip.Partes({147});
    // Drops the 28 bytes of the original end record, leaving the directory alone in the second
    // piece. The third piece is a new end record that places the directory on disk 0.
    const std::string diretorio = partes[1].substr(0, partes[1].size() - 28);
    GravaDividido({partes[0], diretorio, FimComDiretorioNoFimDoDisco0(2)}, " ");
    EXPECT_THROW(FindCentralDir(AbreComoOMotor(true), info), EDCLEOD);
    const std::string log = LeArquivoInteiro(pasta / "KAPRestaura.log");
    size_t tentativas = 0;
    for (size_t p = log.find("Validando o Zip "); p != std::string::npos;
         p = log.find("Validando o Zip ", p + 1)) {
        ++tentativas;
    }
    // One line for each time part 1 is opened: the first try and a single retry.
    EXPECT_EQ(tentativas, 2u) << log;
}

// Em discos o mesmo caso pergunta de novo até o usuário recusar.
TEST_F(PartesEDiscos, EmDiscosPedeDeNovoAteCancelar) {
    GravaEmDiscos({zip.Partes({147})[0], FimComDiretorioNoFimDoDisco0(1)});
    // Each of the three accepted requests puts the same disk 0 back, which again ends at the
    // directory's offset. The fourth is refused, so four identical questions are recorded.
    TrocaDiscoQuandoPedir(3);
    porta().RespondeDisco(false);
    EXPECT_THROW(FindCentralDir(AbreComoOMotor(false), info), EUserCancel);
    EXPECT_EQ(porta().PerguntasDoTipo(TTipoPergunta::Disco).size(), 4u);
    for (const auto& p : porta().Perguntas()) {
        EXPECT_EQ(p.texto, u"Por favor, insira o disco #1.");
    }
}

TEST_F(PartesEDiscos, DiscoErradoNoInicioDoDiretorio) {
    auto partes = zip.Partes({147, 220});
    // With a cut at 147 this piece begins with the first entry, so the changed byte breaks that
    // entry's signature.
    partes[1][0] = 'X';  // no lugar da primeira entrada, outra coisa
    GravaDividido(partes, " ");
    TLeitorDeDiscos& leitor = AbreComoOMotor(true);
    EXPECT_THROW(FindCentralDir(leitor, info), EDCLExplode);
    // Disco de início depois do último: danificado, sem pedir nada.
    info.NumberOfDiskStartCentralDirectory = 3;
    EXPECT_THROW(FindCentralDir(leitor, info), EDCLExplode);
    EXPECT_TRUE(porta().Perguntas().empty());
}

// Uma leitura curta deixa no log o que foi pedido, o que veio e onde parou.
TEST_F(PartesEDiscos, LeituraCurtaFicaNoLog) {
    logger.Cria<TLoggerSingle>(u"KAPRestaura.log");
    const auto entrada = Central().Monta();
    // Ten bytes cannot fill the 46-byte fixed part of an entry. The log must show error 0, which
    // tells data that ended early from a read that failed.
    TFonteMemoria fonte({entrada.begin(), entrada.begin() + 10}, 3);
    EXPECT_THROW(TCentralDirectoryEntry(false, 10).Load(fonte, Nome(), false), EFileRead);
    const std::string log = LeArquivoInteiro(pasta / "KAPRestaura.log");
    EXPECT_NE(log.find("LeituraZip - Leitura curta em " + texto::ParaUtf8(Nome()) +
                       ": 46 bytes pedidos, 10 lidos, erro 0, parou na posição 10"),
              std::string::npos)
        << log;
}
