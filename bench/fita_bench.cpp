// Restauração de fita a partir de imagens contra programas de fora, nos mesmos bytes.
//
// Monta (em fluxo, sem guardar a fita na memória) uma imagem SIMH com um volume de
// arquivos guardados e outra com um volume comprimido (deflate), mais um .gz com os
// mesmos dados originais. Restaura cada volume pelo leitor de fita sobre a unidade
// virtual e compara: o guardado com `cp` da imagem (vazão sobre a imagem), o
// comprimido com `gzip -dc` do .gz para um arquivo. Em blocos de 16, 64 e 256 KiB
// (ou só o de --bloco), numa só execução. Cada lado roda num processo filho, depois
// de um sync, e é a melhor de R repetições; mede-se o tempo até o filho terminar
// ("em cache") e até os dados estarem no disco (mais o sync), a CPU e o pico de
// memória de cada filho. Com --frio (só como root), o cache de páginas do sistema é
// esvaziado antes de cada medida: as duas partes leem a imagem do disco, e conta a
// leitura adiante do sistema. Não é teste: roda à mão.
//
//   fita_bench [--mb N] [--pasta DIR] [--bloco B] [--repeticoes R] [--so guardado|comprimido]
//              [--arquivos N] [--frio]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/EstadoGlobal.h"
#include "foundation/Log.h"
#include "gera/BlocosDeFita.h"
#include "gera/ImagemDeFita.h"
#include "gera/VolumeRegistros.h"
#include "interacao/InteracaoRoteirizada.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "platform/Caminhos.h"
#include "platform/UnidadesDeFita.h"
#include "tape/format/KAPTapeReader.h"

namespace {

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

// Junta bytes em blocos do tamanho da fita e grava cada bloco cheio na imagem.
class Empacotador {
  public:
    // Keeps a reference to the image, which must outlive the packer. The block size has to be
    // above zero, since Poe advances by the room left in the block.
    Empacotador(gera::ImagemDeFita& imagem, size_t bloco) : pImagem(imagem), pBloco(bloco) {
        pAtual.reserve(bloco);
    }
    // Between calls pAtual holds less than a full block. With blocks of 65,536 bytes and 65,000
    // waiting, 1,000 new bytes are split: 536 complete the block, which is written at once, and
    // 464 open the next one.
    void Poe(const uint8_t* p, size_t n) {
        while (n > 0) {
            const size_t cabe = std::min(n, pBloco - pAtual.size());
            pAtual.insert(pAtual.end(), p, p + cabe);
            p += cabe;
            n -= cabe;
            if (pAtual.size() == pBloco) {
                Descarrega();
            }
        }
    }
    void Poe(const std::vector<uint8_t>& v) { Poe(v.data(), v.size()); }
    // Completa o bloco com zeros (o próximo arquivo começa num bloco novo).
    void Fecha() {
        // When the data ended exactly on a block boundary there is nothing pending, and no extra
        // block of zeros is written.
        if (!pAtual.empty()) {
            pAtual.resize(pBloco, 0);
            Descarrega();
        }
    }
    // Counts blocks already written, leaving out the one being filled. Right after Fecha it is
    // therefore the index of the next block.
    int64_t Blocos() const { return pBlocos; }

  private:
    void Descarrega() {
        pImagem.Registro(pAtual);
        pAtual.clear();
        ++pBlocos;
    }
    gera::ImagemDeFita& pImagem;
    size_t pBloco;
    std::vector<uint8_t> pAtual;
    int64_t pBlocos = 0;
};

// Conteúdo de um arquivo, gerado em pedaços: aleatório (não comprime) ou texto.
void Gera(std::vector<uint8_t>& pedaco, uint64_t& semente, bool texto) {
    // A 64-bit linear congruential generator. The seed is taken by reference, so the sequence goes
    // on across pieces and files instead of repeating. The low bits of such a generator have short
    // periods, hence the shift by 33. The text draws from 18 characters, about 4.2 bits of
    // information per byte, so deflate can bring it to little more than half.
    for (auto& b : pedaco) {
        semente = semente * 6364136223846793005ull + 1442695040888963407ull;
        b = texto ? static_cast<uint8_t>("abcdefghij klmnop\n"[(semente >> 33) % 18])
                  : static_cast<uint8_t>(semente >> 33);
    }
}

// Escreve a imagem; devolve os bytes originais do volume.
// Os dados originais num .gz (nível 1, como os do volume comprimido), para o gzip -dc.
class GzDosDados {
  public:
    explicit GzDosDados(const fs::path& caminho) : pSaida(caminho, std::ios::binary) {
        pSaida.exceptions(std::ios::failbit | std::ios::badbit);
        deflateInit2(&pZ, 1, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    }
    ~GzDosDados() { deflateEnd(&pZ); }
    void Poe(const uint8_t* p, size_t n, bool fim) {
        pZ.next_in = const_cast<Bytef*>(p);
        pZ.avail_in = static_cast<uInt>(n);
        do {
            pZ.next_out = pBuffer.data();
            pZ.avail_out = static_cast<uInt>(pBuffer.size());
            deflate(&pZ, fim ? Z_FINISH : Z_NO_FLUSH);
            pSaida.write(reinterpret_cast<const char*>(pBuffer.data()),
                         static_cast<std::streamsize>(pBuffer.size() - pZ.avail_out));
        } while (pZ.avail_out == 0 || (fim && pZ.avail_in > 0));
    }

  private:
    std::ofstream pSaida;
    z_stream pZ{};
    std::vector<uint8_t> pBuffer = std::vector<uint8_t>(1 << 20);
};

uint64_t MontaImagem(const fs::path& caminho, int arquivos, uint64_t bytesPorArquivo, int32_t bloco,
                     bool comprimido, GzDosDados* gz) {
    std::ofstream saida(caminho, std::ios::binary);
    saida.exceptions(std::ios::failbit | std::ios::badbit);
    gera::ImagemDeFita imagem(saida);
    imagem.Registro(gera::BlocoDeValidacao({}, bloco));
    gera::CabecalhoGerado cab;
    cab.titulo = comprimido ? u"Comprimido" : u"Guardado";
    cab.arquivos = arquivos;
    cab.tamanho = static_cast<int64_t>(bytesPorArquivo * arquivos);
    cab.compressao = comprimido ? 2 : 0;
    cab.algoritmo = 8;
    Empacotador cabecalho(imagem, static_cast<size_t>(bloco));
    cabecalho.Poe(gera::BytesDoCabecalho(cab));
    cabecalho.Fecha();
    imagem.Filemark();
    const int64_t primeiro = 3;
    gera::DiretorioGerado dir;
    dir.posPrimeiroArquivo = primeiro;
    Empacotador dados(imagem, static_cast<size_t>(bloco));
    std::vector<uint8_t> pedaco(1 << 20), comprimidos(2 << 20);
    uint64_t semente = 42;
    for (int i = 0; i < arquivos; ++i) {
        gera::EntradaGerada e;
        e.nome = u"dados\\arquivo" + texto::DeUtf8(std::to_string(i)) + u".bin";
        e.tamanho = static_cast<int64_t>(bytesPorArquivo);
        e.deslocamentoEmBlocos = dados.Blocos();
        dados.Poe(gera::BytesDaMarcaDeInicio({.nome = e.nome, .tamanho = e.tamanho}));
        uLong crc = crc32(0, nullptr, 0);
        int64_t naFita = 0;
        z_stream z{};
        if (comprimido) {
            deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        }
        for (uint64_t feito = 0; feito < bytesPorArquivo;) {
            const size_t n =
                static_cast<size_t>(std::min<uint64_t>(pedaco.size(), bytesPorArquivo - feito));
            pedaco.resize(n);
            Gera(pedaco, semente, comprimido);
            crc = crc32_z(crc, pedaco.data(), n);
            feito += n;
            if (gz) {
                gz->Poe(pedaco.data(), n, i + 1 == arquivos && feito == bytesPorArquivo);
            }
            if (!comprimido) {
                dados.Poe(pedaco);
                naFita += static_cast<int64_t>(n);
                continue;
            }
            z.next_in = pedaco.data();
            z.avail_in = static_cast<uInt>(n);
            const int fim = feito == bytesPorArquivo ? Z_FINISH : Z_NO_FLUSH;
            do {
                z.next_out = comprimidos.data();
                z.avail_out = static_cast<uInt>(comprimidos.size());
                deflate(&z, fim);
                const size_t m = comprimidos.size() - z.avail_out;
                dados.Poe(comprimidos.data(), m);
                naFita += static_cast<int64_t>(m);
            } while (z.avail_out == 0 || (fim == Z_FINISH && z.avail_in > 0));
            pedaco.resize(1 << 20);
        }
        pedaco.resize(1 << 20);
        if (comprimido) {
            deflateEnd(&z);
        }
        e.crc32 = static_cast<int32_t>(crc);
        e.tamanhoNaFita = naFita;
        dados.Poe(gera::BytesDaMarcaDeFim({.crc32 = e.crc32}));
        dados.Fecha();
        dir.entradas.push_back(e);
    }
    imagem.Filemark();
    Empacotador diretorio(imagem, static_cast<size_t>(bloco));
    diretorio.Poe(gera::BytesDoDiretorio(dir));
    diretorio.Fecha();
    imagem.Setmark();
    return bytesPorArquivo * arquivos;
}

std::string Carga() {
    std::ifstream f("/proc/loadavg");
    std::string a, b, c;
    f >> a >> b >> c;
    return a + " " + b + " " + c;
}

double Segundos(Relogio::time_point inicio) {
    return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

// Uma medida: parede até o filho terminar, parede com o sync, CPU e pico do filho.
struct Medida {
    double emCache = 1e30, comSync = 1e30, cpu = 1e30;
    long picoKiB = 0;
    void Melhor(const Medida& m) {
        emCache = std::min(emCache, m.emCache);
        comSync = std::min(comSync, m.comSync);
        cpu = std::min(cpu, m.cpu);
        picoKiB = std::max(picoKiB, m.picoKiB);
    }
};

// Grava tudo e descarta o cache de páginas limpas, como faz `echo 3 >
// /proc/sys/vm/drop_caches`.
void EsvaziaCacheDoSistema() {
    sync();
    std::ofstream f("/proc/sys/vm/drop_caches");
    if (!(f << "3\n" << std::flush)) {
        throw std::runtime_error(
            "--frio: sem permissão para esvaziar o cache "
            "(/proc/sys/vm/drop_caches); rode como root");
    }
}

// Roda o trabalho num processo filho (que termina com _exit) e o mede de fora.
template <typename F>
Medida MedeNumFilho(bool frio, F&& trabalho) {
    sync();
    if (frio) {
        EsvaziaCacheDoSistema();
    }
    const auto inicio = Relogio::now();
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork falhou");
    }
    if (pid == 0) {
        int codigo = 1;
        try {
            trabalho();
            codigo = 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "fita_bench: %s\n", e.what());
        }
        _exit(codigo);
    }
    rusage uso{};
    int status = 0;
    if (wait4(pid, &status, 0, &uso) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("o processo medido falhou");
    }
    Medida m;
    m.emCache = Segundos(inicio);
    m.cpu = static_cast<double>(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
            static_cast<double>(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
    m.picoKiB = uso.ru_maxrss;
    sync();
    m.comSync = Segundos(inicio);
    return m;
}

// No filho: troca o processo pelo programa de fora, com a saída padrão num arquivo.
[[noreturn]] void Executa(const std::vector<std::string>& argumentos, const fs::path& saida) {
    if (!saida.empty()) {
        const int fd = open(saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
    }
    std::vector<char*> argv;
    for (const auto& a : argumentos) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

void Restaura(const fs::path& imagem, const fs::path& destino, int32_t bloco) {
    plataforma::ConfiguracaoFitaVirtual cfg;
    cfg.imagens = {imagem.string()};
    plataforma::UnidadesDeFita::Global().Reinicia();
    plataforma::UnidadesDeFita::Global().RegistraVirtual(9, cfg);
    fs::create_directories(destino);
    const WideString destinoPrograma = plataforma::CaminhoDoPrograma(destino.string());
    restauracao.bytesRestaurados = 0;
    TInteracaoRoteirizada porta;
    TKAPTapeReader leitor(u"bench", 0, 9, static_cast<uint32_t>(bloco), porta);
    leitor.ReadBVDirEntries(1);
    leitor.BeginRestoring(1);
    int64_t total = 0;
    for (const auto& item : leitor.BVDirEntry(1).ListFiles(total)) {
        restauracao.bytesRestaurados +=
            leitor.RestoreFile(item->pFileName, destinoPrograma + u"\\", false, true, false);
    }
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t mb = 2048;
    std::vector<int32_t> blocos = {16384, 65536, 262144};
    int repeticoes = 3;
    int arquivos = 8;
    std::string so;
    bool frio = false;
    fs::path pasta = fs::temp_directory_path() / "kap-fita-bench";
    const char* const uso =
        "uso: fita_bench [--mb N] [--pasta DIR] [--bloco B] [--repeticoes R] "
        "[--so guardado|comprimido] [--arquivos N] [--frio]\n"
        "Restaura de imagens de fita (N MiB, padrão 2048) em blocos de 16, 64 e 256 KiB (ou\n"
        "só B) e compara o volume guardado com cp da imagem e o comprimido com gzip -dc.\n"
        "--arquivos: quantos arquivos no volume (padrão 8), todos do mesmo tamanho.\n"
        "--frio: esvazia o cache do sistema antes de cada medida (só como root).\n";
    for (int i = 1; i < argc; ++i) {
        const bool ajuda = !std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h");
        if (!std::strcmp(argv[i], "--frio")) {
            frio = true;
            continue;
        }
        const bool comValor = !std::strcmp(argv[i], "--mb") || !std::strcmp(argv[i], "--pasta") ||
                              !std::strcmp(argv[i], "--bloco") ||
                              !std::strcmp(argv[i], "--repeticoes") ||
                              !std::strcmp(argv[i], "--so") || !std::strcmp(argv[i], "--arquivos");
        if (ajuda || !comValor || i + 1 >= argc) {
            std::fputs(uso, ajuda ? stdout : stderr);
            return ajuda ? 0 : 2;
        }
        const char* const valor = argv[++i];
        if (!std::strcmp(argv[i - 1], "--mb")) {
            mb = std::stoull(valor);
        } else if (!std::strcmp(argv[i - 1], "--pasta")) {
            pasta = valor;
        } else if (!std::strcmp(argv[i - 1], "--bloco")) {
            blocos = {std::stoi(valor)};
        } else if (!std::strcmp(argv[i - 1], "--arquivos")) {
            arquivos = std::max(1, std::stoi(valor));
        } else if (!std::strcmp(argv[i - 1], "--repeticoes")) {
            repeticoes = std::max(1, std::stoi(valor));
        } else {
            so = valor;
        }
    }
    try {
        fs::remove_all(pasta);
        fs::create_directories(pasta / "logs");
        estado::ReiniciaTudo();
        DefinePastaDeLogsEConfiguracao(plataforma::CaminhoDoPrograma((pasta / "logs").string()) +
                                       u"\\");
        const uint64_t porArquivo = mb * 1024 * 1024 / static_cast<uint64_t>(arquivos);
        std::printf("%d arquivos de %.1f MiB, melhor de %d repetições, %ld núcleos, carga %s%s\n",
                    arquivos, porArquivo / 1048576.0, repeticoes, sysconf(_SC_NPROCESSORS_ONLN),
                    Carga().c_str(), frio ? ", cache do sistema vazio antes de cada medida" : "");
        std::printf("%-10s %7s  %9s %9s %7s  %9s %9s %7s  %8s %8s\n", "volume", "bloco", "nosso s",
                    "outro s", "razão", "nosso s*", "outro s*", "razão*", "pico KiB", "outro");
        for (const int32_t bloco : blocos) {
            for (const bool comprimido : {false, true}) {
                if (!so.empty() && so != (comprimido ? "comprimido" : "guardado")) {
                    continue;
                }
                const fs::path imagem = pasta / "volume.tap";
                const fs::path gz = pasta / "dados.gz";
                std::unique_ptr<GzDosDados> gzip;
                if (comprimido) {
                    gzip = std::make_unique<GzDosDados>(gz);
                }
                MontaImagem(imagem, arquivos, porArquivo, bloco, comprimido, gzip.get());
                gzip.reset();
                const fs::path copia = pasta / "copia";
                Medida nosso, outro;
                for (int r = 0; r < repeticoes; ++r) {
                    fs::remove_all(pasta / "restaurado");
                    nosso.Melhor(
                        MedeNumFilho(frio, [&] { Restaura(imagem, pasta / "restaurado", bloco); }));
                    fs::remove_all(pasta / "restaurado");
                    fs::remove(copia);
                    outro.Melhor(MedeNumFilho(frio, [&] {
                        if (comprimido) {
                            Executa({"gzip", "-dc", gz.string()}, copia);
                        }
                        Executa({"cp", imagem.string(), copia.string()}, {});
                    }));
                    fs::remove(copia);
                }
                // Guardado: vazão nossa / do cp (maior é melhor). Comprimido: tempo
                // nosso / do gzip -dc (menor é melhor).
                const double razao =
                    comprimido ? nosso.emCache / outro.emCache : outro.emCache / nosso.emCache;
                const double razaoSync =
                    comprimido ? nosso.comSync / outro.comSync : outro.comSync / nosso.comSync;
                std::printf(
                    "%-10s %6dK  %9.3f %9.3f %7.2f  %9.3f %9.3f %7.2f  %8ld %8ld  %s\n",
                    comprimido ? "comprimido" : "guardado", bloco / 1024, nosso.emCache,
                    outro.emCache, razao, nosso.comSync, outro.comSync, razaoSync, nosso.picoKiB,
                    outro.picoKiB,
                    comprimido ? "(tempo/gzip -dc; meta <= 0.50)" : "(vazão/cp; meta >= 0.80)");
                std::fflush(stdout);
                fs::remove(imagem);
                fs::remove(gz);
            }
        }
        std::printf("* com sync: até os dados estarem no disco. Carga no fim: %s\n",
                    Carga().c_str());
        fs::remove_all(pasta);
        plataforma::UnidadesDeFita::Global().Reinicia();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fita_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
