// corpus PASTA: as sementes dos alvos de fuzzing (fuzz/), uma subpasta por alvo,
// com entradas válidas de cada formato no enquadramento que o alvo espera.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Subcomandos.h"
#include "gera/FluxoBackup.h"
#include "gera/Implode.h"
#include "gera/VolumeFita.h"
#include "gera/VolumeMultiFita.h"
#include "gera/VolumeRegistros.h"
#include "gera/ZipEntrada.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

class Corpus {
  public:
    explicit Corpus(fs::path raiz) : pRaiz(std::move(raiz)) {}
    void Grava(const std::string& alvo, const Bytes& bytes) {
        fs::create_directories(pRaiz / alvo);
        const fs::path p = pRaiz / alvo / ("semente-" + std::to_string(++pContagem));
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    const fs::path& Raiz() const { return pRaiz; }

  private:
    fs::path pRaiz;
    int pContagem = 0;
};

void U16(Bytes& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void U32(Bytes& v, uint32_t x) {
    U16(v, x & 0xFFFF);
    U16(v, x >> 16);
}
Bytes Concatena(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes Fatia(const Bytes& v, uint64_t de, uint64_t n) {
    return Bytes(v.begin() + static_cast<ptrdiff_t>(de),
                 v.begin() + static_cast<ptrdiff_t>(std::min<uint64_t>(de + n, v.size())));
}
Bytes Texto(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

std::string Frases(int n) {
    std::string r;
    for (int i = 0; i < n; ++i) {
        r += "linha " + std::to_string(i) + " do arquivo de exemplo\r\n";
    }
    return r;
}

// Os arquivos ZIP das sementes: métodos, senha, ZIP64, nomes UTF-16, segurança.
std::vector<std::pair<gera::OpcoesZip, std::vector<gera::EntradaZip>>> Zips() {
    std::vector<std::pair<gera::OpcoesZip, std::vector<gera::EntradaZip>>> r;
    std::vector<gera::EntradaZip> basicas = {
        gera::PastaZip(u"docs\\"), gera::ArquivoZip(u"docs\\a.txt", Frases(20)),
        gera::ArquivoZip(u"b.txt", "bbbb", gera::MetodoZip::Armazenado)};
    if (gera::ImplodeDisponivel()) {
        basicas.push_back(gera::ArquivoZip(u"docs\\c.txt", Frases(30), gera::MetodoZip::Implode));
    }
    r.push_back({{}, basicas});
    gera::OpcoesZip o;
    o.senha = u"senha";
    r.push_back({o, basicas});
    o = {};
    o.forcaZip64 = true;
    r.push_back({o, basicas});
    o = {};
    o.marcador.unicode = true;
    r.push_back({o, {gera::ArquivoZip(u"p\\ção.txt", Frases(3))}});
    o = {};
    o.marcador.backupACL = true;
    auto seg = gera::ArquivoZip(u"s.txt", "");
    seg.conteudo = gera::FluxoBackup().Dados("dados").Alternativo(u"alt", {1, 2}).ComoConteudo();
    seg.seguranca = gera::BlocoDeSegurancaExemplo();
    r.push_back({o, {seg}});
    o = {};
    o.marcador.pathCompleto = true;
    auto ntfs = gera::ArquivoZip(u"C:\\dados\\n.txt", "ntfs");
    ntfs.ntfs = gera::TemposNtfs{1, 2, 3};
    r.push_back({o, {ntfs}});
    return r;
}

void SementesZip(Corpus& c) {
    for (const auto& [opcoes, entradas] : Zips()) {
        gera::MapaZip mapa;
        const Bytes zip = gera::ZipNaMemoria(entradas, opcoes, &mapa);
        c.Grava("zip_motor", zip);
        c.Grava("zip_fim", zip);
        c.Grava("zip_fim", Fatia(zip, mapa.localizador64.value_or(mapa.fim), zip.size()));
        const uint8_t flags =
            (opcoes.marcador.unicode ? 1 : 0) | (opcoes.marcador.backupACL ? 2 : 0);
        for (const auto& e : mapa.entradas) {
            c.Grava("zip_registros",
                    Concatena({flags}, Fatia(zip, e.entradaCentral, e.tamanhoEntradaCentral)));
            c.Grava("zip_registros",
                    Concatena({static_cast<uint8_t>(flags | (e.zip64Local ? 4 : 0) | 0x18)},
                              Fatia(zip, e.cabecalhoLocal, e.dados - e.cabecalhoLocal)));
        }
        // Em partes: o arquivo cortado em 2 e em 3.
        for (uint32_t partes : {2u, 3u}) {
            Bytes s = {static_cast<uint8_t>(partes - 1)};
            const uint32_t k = static_cast<uint32_t>(zip.size() / partes);
            for (uint32_t i = 1; i < partes; ++i) {
                U32(s, k);
            }
            c.Grava("zip_partes", Concatena(s, zip));
        }
        // Cifra: a senha, o limite e o membro cifrado (cabeçalho e dados).
        if (opcoes.senha) {
            for (const auto& e : mapa.entradas) {
                if (!e.cifrada) {
                    continue;
                }
                Bytes s = {5, 's', 'e', 'n', 'h', 'a'};
                U16(s, static_cast<uint32_t>(e.tamanhoCompactado - 12));
                c.Grava("cripto", Concatena(s, Fatia(zip, e.dados, e.tamanhoCompactado)));
            }
        }
    }
    // Partes pelo próprio gerador (cortes entre os registros, como o produto grava).
    const fs::path tmp = c.Raiz() / "tmp-partes";
    fs::create_directories(tmp);
    gera::OpcoesZip o;
    o.divisao = gera::Divisao::Partes;
    o.discos = 3;
    const auto mapa = gera::GravaZip(tmp / "b.zip", Zips()[0].second, o);
    Bytes s = {2};
    Bytes tudo;
    for (size_t i = 0; i < mapa.arquivos.size(); ++i) {
        std::ifstream f(mapa.arquivos[i], std::ios::binary);
        const Bytes parte((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        if (i + 1 < mapa.arquivos.size()) {
            U32(s, static_cast<uint32_t>(parte.size()));
        }
        tudo = Concatena(tudo, parte);
    }
    c.Grava("zip_partes", Concatena(s, tudo));
    fs::remove_all(tmp);
}

void SementesDescompressao(Corpus& c) {
    const std::string textos[] = {"", "a", Frases(5), Frases(200), std::string(3000, 'x')};
    for (const auto& t : textos) {
        const Bytes d = Texto(t);
        c.Grava("inflate", gera::DeflateCru(d));
        if (gera::ImplodeDisponivel()) {
            for (unsigned bits : {4u, 5u, 6u}) {
                c.Grava("explode", gera::Implode(d.data(), d.size(), bits == 5, bits));
            }
        }
    }
}

void SementesFluxo(Corpus& c) {
    c.Grava("fluxo_backup", Concatena({0}, gera::FluxoBackup().Dados("conteudo").Bytes()));
    c.Grava("fluxo_backup",
            Concatena({1}, gera::FluxoBackup()
                               .Seguranca(gera::DescritorDeSegurancaExemplo())
                               .Dados(Frases(10))
                               .Alternativo(u"Zone.Identifier", Texto("[ZoneTransfer]"))
                               .Bytes()));
    c.Grava("fluxo_backup",
            Concatena({0}, gera::FluxoBackup().Esparso(0, {1}).Esparso(4096, {2, 3}).Bytes()));
    c.Grava("fluxo_backup", Concatena({0}, gera::FluxoBackup()
                                               .Registro(2, 0, u"", Texto("ea"))
                                               .Registro(7, 0, u"", Bytes(16, 7))
                                               .Dados("fim")
                                               .Bytes()));
}

gera::ItemDoVolume Item(const std::u16string& nome, const std::string& dados) {
    gera::ItemDoVolume i;
    i.nome = nome;
    i.dados.assign(dados.begin(), dados.end());
    i.atributos = nome.back() == u'\\' ? 0x10 : 0x20;
    return i;
}

gera::VolumeGerado Volume(uint16_t versao, bool senha) {
    gera::VolumeGerado v;
    v.cabecalho.versao = versao;
    v.cabecalho.titulo = u"Volume " + std::u16string(1, static_cast<char16_t>(u'0' + versao));
    v.cabecalho.temSenha = senha;
    v.cabecalho.senha = senha ? u"Abc" : u"";
    v.itens = {Item(u"docs\\", ""), Item(u"docs\\a.txt", Frases(40)), Item(u"b.txt", "bb")};
    return v;
}

Bytes Imagem(const gera::FitaGerada& fita) {
    std::ostringstream s;
    gera::GravaImagemSimh(fita, s);
    const std::string b = s.str();
    return Bytes(b.begin(), b.end());
}

// Leitor: opções, bloco, [tamanho da primeira imagem], imagens.
void GravaLeitor(Corpus& c, const std::vector<Bytes>& imagens, int32_t bloco, bool setmarks) {
    Bytes s = {static_cast<uint8_t>((imagens.size() > 1 ? 1 : 0) | (setmarks ? 0 : 2))};
    U32(s, static_cast<uint32_t>(bloco - 1));
    if (imagens.size() > 1) {
        U32(s, static_cast<uint32_t>(imagens[0].size()));
    }
    for (const auto& i : imagens) {
        s = Concatena(s, i);
    }
    c.Grava("fita_leitor", s);
}

void SementesFita(Corpus& c) {
    for (const int32_t bloco : {512, 1024}) {
        for (const bool setmarks : {true, false}) {
            gera::FitaSimples f;
            f.tamanhoBloco = bloco;
            f.validacao.usaSetmarks = setmarks;
            f.volumes = {Volume(8, false), Volume(6, true)};
            std::vector<gera::VolumeDisposto> dispostos;
            const auto fita = gera::MontaFitaSimples(f, &dispostos);
            const Bytes imagem = Imagem(fita);
            GravaLeitor(c, {imagem}, bloco, setmarks);
            Bytes comandos = {6, 1, 0, 4, 2, 1, 0, 3, 1, 0, 7, 0, 0, 5, 3, 0, 0, 0, 64};
            c.Grava("fita_virtual", Concatena(comandos, imagem));
            // Os registros e blocos de controle, cada um com o tamanho de bloco na frente.
            const auto& objs = fita.Objetos();
            Bytes s;
            U16(s, static_cast<uint32_t>(bloco - 1));
            for (const auto& d : dispostos) {
                c.Grava("fita_registros", Concatena(s, gera::BytesDoCabecalho(d.cabecalho)));
                c.Grava("fita_registros", Concatena(s, gera::BytesDoDiretorio(d.diretorio)));
                c.Grava("fita_registros",
                        Concatena(s, objs[static_cast<size_t>(d.posPrimeiroArquivo)].bytes));
            }
            c.Grava("fita_registros", Concatena(s, objs[0].bytes));  // validação
            c.Grava("fita_registros", Concatena(s, gera::BlocoDeFimDeVolume(bloco)));
            c.Grava("fita_registros", Concatena(s, gera::BlocoDeFimDeParticao(bloco)));
        }
    }
    // Comprimido (deflate e implode) e um volume em duas fitas.
    gera::FitasDoVolume f;
    f.tamanhoBloco = 512;
    f.volume = Volume(8, false);
    f.volume.cabecalho.compressao = 2;
    f.volume.cabecalho.algoritmo = 8;
    f.compressor = gera::DeflateCru;
    GravaLeitor(c, {Imagem(gera::MontaFitasDoVolume(f).fitas[0])}, 512, true);
    if (gera::ImplodeDisponivel()) {
        f.volume.cabecalho.algoritmo = 10;
        f.compressor = [](std::span<const uint8_t> d) {
            return gera::Implode(d.data(), d.size(), false, 6);
        };
        GravaLeitor(c, {Imagem(gera::MontaFitasDoVolume(f).fitas[0])}, 512, true);
    }
    f.compressor = {};
    f.volume.cabecalho.compressao = 0;
    f.blocosPorFita = {2};
    const auto duas = gera::MontaFitasDoVolume(f);
    GravaLeitor(c, {Imagem(duas.fitas[0]), Imagem(duas.fitas[1])}, 512, true);
}

}  // namespace

int ExecutaCorpus(const ArgumentosSubcomando& args) {
    if (args.size() != 1) {
        throw ErroDeUso{"falta a pasta"};
    }
    Corpus c(CaminhoDoArgumento(args[0]));
    SementesZip(c);
    SementesDescompressao(c);
    SementesFluxo(c);
    SementesFita(c);
    return 0;
}
