// Restauração de fita a partir de imagens contra uma cópia simples dos mesmos bytes.
//
// Monta (em fluxo, sem guardar a fita na memória) uma imagem SIMH com um volume de
// arquivos guardados e outra com um volume comprimido (deflate), restaura cada um
// pelo leitor de fita sobre a unidade virtual e copia a imagem com um laço de
// leitura e gravação para a mesma pasta. Cada medida começa depois de um sync (as
// páginas sujas da anterior não a atrasam) e é a melhor de R repetições; mede-se
// o tempo até a última gravação ("em cache") e até os dados estarem no disco
// (mais o sync). Imprime tempos, razões, CPU do processo e o pico de memória.
// Não é teste: roda à mão.
//
//   fita_bench [--mb N] [--pasta DIR] [--bloco B] [--repeticoes R] [--so guardado|comprimido]
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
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

constexpr int kArquivos = 8;

// Junta bytes em blocos do tamanho da fita e grava cada bloco cheio na imagem.
class Empacotador {
  public:
    Empacotador(gera::ImagemDeFita& imagem, size_t bloco) : pImagem(imagem), pBloco(bloco) {
        pAtual.reserve(bloco);
    }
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
        if (!pAtual.empty()) {
            pAtual.resize(pBloco, 0);
            Descarrega();
        }
    }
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
    for (auto& b : pedaco) {
        semente = semente * 6364136223846793005ull + 1442695040888963407ull;
        b = texto ? static_cast<uint8_t>("abcdefghij klmnop\n"[(semente >> 33) % 18])
                  : static_cast<uint8_t>(semente >> 33);
    }
}

// Escreve a imagem; devolve os bytes originais do volume.
uint64_t MontaImagem(const fs::path& caminho, uint64_t bytesPorArquivo, int32_t bloco,
                     bool comprimido) {
    std::ofstream saida(caminho, std::ios::binary);
    saida.exceptions(std::ios::failbit | std::ios::badbit);
    gera::ImagemDeFita imagem(saida);
    imagem.Registro(gera::BlocoDeValidacao({}, bloco));
    gera::CabecalhoGerado cab;
    cab.titulo = comprimido ? u"Comprimido" : u"Guardado";
    cab.arquivos = kArquivos;
    cab.tamanho = static_cast<int64_t>(bytesPorArquivo * kArquivos);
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
    for (int i = 0; i < kArquivos; ++i) {
        gera::EntradaGerada e;
        e.nome = u"dados\\arquivo" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u".bin";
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
    return bytesPorArquivo * kArquivos;
}

double Segundos(Relogio::time_point inicio) {
    return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

double CpuDoProcesso() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_utime.tv_sec + uso.ru_stime.tv_sec +
           (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

// Uma medida: parede até o fim das gravações, parede com o sync, CPU do processo.
struct Medida {
    double emCache = 1e30, comSync = 1e30, cpu = 1e30;
    void Melhor(const Medida& m) {
        emCache = std::min(emCache, m.emCache);
        comSync = std::min(comSync, m.comSync);
        cpu = std::min(cpu, m.cpu);
    }
};

template <typename F>
Medida Mede(F&& trabalho) {
    sync();
    const double cpu0 = CpuDoProcesso();
    const auto inicio = Relogio::now();
    trabalho();
    Medida m;
    m.emCache = Segundos(inicio);
    m.cpu = CpuDoProcesso() - cpu0;
    sync();
    m.comSync = Segundos(inicio);
    return m;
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

void Copia(const fs::path& origem, const fs::path& destino) {
    std::FILE* in = std::fopen(origem.c_str(), "rb");
    std::FILE* out = std::fopen(destino.c_str(), "wb");
    if (!in || !out) {
        throw std::runtime_error("cópia: não abriu");
    }
    std::vector<char> buf(1 << 20);
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), in)) > 0) {
        if (std::fwrite(buf.data(), 1, n, out) != n) {
            throw std::runtime_error("cópia: gravação curta");
        }
    }
    std::fclose(in);
    std::fflush(out);
    std::fclose(out);
}

long PicoDeMemoriaKiB() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

fs::path Restaurado(const fs::path& pasta, int i) {
    return pasta / "restaurado" / "dados" / ("arquivo" + std::to_string(i) + ".bin");
}

fs::path Copiado(const fs::path& pasta, int i) {
    return pasta / ("copia" + std::to_string(i) + ".bin");
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t mb = 2048;
    int32_t bloco = 65536;
    int repeticoes = 3;
    std::string so;
    fs::path pasta = fs::temp_directory_path() / "kap-fita-bench";
    const char* const uso =
        "uso: fita_bench [--mb N] [--pasta DIR] [--bloco B] [--repeticoes R] "
        "[--so guardado|comprimido]\n"
        "Restaura de imagens de fita (N MiB, padrão 2048) e compara com uma cópia simples.\n";
    // Cada opção leva um valor: de duas em duas.
    for (int i = 1; i < argc; i += 2) {
        const bool ajuda = !std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h");
        const bool conhecida = !std::strcmp(argv[i], "--mb") || !std::strcmp(argv[i], "--pasta") ||
                               !std::strcmp(argv[i], "--bloco") ||
                               !std::strcmp(argv[i], "--repeticoes") ||
                               !std::strcmp(argv[i], "--so");
        if (ajuda || !conhecida || i + 1 >= argc) {
            std::fputs(uso, ajuda ? stdout : stderr);
            return ajuda ? 0 : 2;
        }
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--mb")) {
            mb = std::stoull(argv[i + 1]);
        } else if (!std::strcmp(argv[i], "--pasta")) {
            pasta = argv[i + 1];
        } else if (!std::strcmp(argv[i], "--bloco")) {
            bloco = std::stoi(argv[i + 1]);
        } else if (!std::strcmp(argv[i], "--repeticoes")) {
            repeticoes = std::max(1, std::stoi(argv[i + 1]));
        } else if (!std::strcmp(argv[i], "--so")) {
            so = argv[i + 1];
        }
    }
    fs::remove_all(pasta);
    fs::create_directories(pasta / "logs");
    estado::ReiniciaTudo();
    DefinePastaDeLogsEConfiguracao(plataforma::CaminhoDoPrograma((pasta / "logs").string()) +
                                   u"\\");
    const uint64_t porArquivo = mb * 1024 * 1024 / kArquivos;
    std::printf("bloco %d bytes, %d arquivos de %.1f MiB, melhor de %d repetições\n", bloco,
                kArquivos, porArquivo / 1048576.0, repeticoes);
    for (bool comprimido : {false, true}) {
        if (!so.empty() && so != (comprimido ? "comprimido" : "guardado")) {
            continue;
        }
        const fs::path imagem = pasta / (comprimido ? "comprimido.tap" : "guardado.tap");
        const uint64_t originais = MontaImagem(imagem, porArquivo, bloco, comprimido);
        const uint64_t tamanhoImagem = fs::file_size(imagem);
        Medida restaura, copia;
        for (int r = 0; r < repeticoes; ++r) {
            fs::remove_all(pasta / "restaurado");
            restaura.Melhor(Mede([&] { Restaura(imagem, pasta / "restaurado", bloco); }));
            // A cópia simples: os mesmos bytes restaurados, lidos e gravados no mesmo disco.
            for (int i = 0; i < kArquivos; ++i) {
                fs::remove(Copiado(pasta, i));
            }
            copia.Melhor(Mede([&] {
                for (int i = 0; i < kArquivos; ++i) {
                    Copia(Restaurado(pasta, i), Copiado(pasta, i));
                }
            }));
        }
        const double mib = originais / 1048576.0;
        std::printf("%s: imagem %.0f MiB, restaurados %.0f MiB\n",
                    comprimido ? "comprimido (deflate)" : "guardado", tamanhoImagem / 1048576.0,
                    mib);
        std::printf(
            "  em cache: restauração %.2f s (%.0f MiB/s), cópia %.2f s (%.0f MiB/s), "
            "vazão restauração/cópia %.2f\n",
            restaura.emCache, mib / restaura.emCache, copia.emCache, mib / copia.emCache,
            copia.emCache / restaura.emCache);
        std::printf(
            "  até o disco (com sync): restauração %.2f s (%.0f MiB/s), cópia %.2f s "
            "(%.0f MiB/s), vazão restauração/cópia %.2f\n",
            restaura.comSync, mib / restaura.comSync, copia.comSync, mib / copia.comSync,
            copia.comSync / restaura.comSync);
        std::printf(
            "  CPU do processo na restauração: %.2f s em %.2f s de parede (%.2f núcleos); "
            "na cópia: %.2f s\n",
            restaura.cpu, restaura.emCache, restaura.cpu / restaura.emCache, copia.cpu);
        std::printf("  pico de memória do processo até aqui: %ld KiB\n", PicoDeMemoriaKiB());
        fs::remove_all(pasta / "restaurado");
        for (int i = 0; i < kArquivos; ++i) {
            fs::remove(Copiado(pasta, i));
        }
        fs::remove(imagem);
    }
    fs::remove_all(pasta);
    plataforma::UnidadesDeFita::Global().Reinicia();
    return 0;
}
