// kap_bench_zip: restauração ZIP pelo motor contra o unzip, o bsdtar e o 7z, nos
// mesmos arquivos.
//
// Monta numa pasta temporária (a) um arquivo com um membro grande comprimido
// (~2,5:1), (b) um de 10.000 arquivos pequenos em 100 pastas enchidas uma depois da
// outra e (c) um de 100.000 entradas, e mede numa só execução: a restauração de (a)
// e (b) pelo TZIPFile (e a de (b) também pela kap-restaura-cli ao lado) contra `unzip -o -q`,
// `bsdtar -xf` e `7z x` numa pasta nova (os que estiverem instalados; o unzip é
// obrigatório); a abertura de (c) (BeginExtracting + ZIPDirectory) contra
// `unzip -l`, `bsdtar -tf` e `7z l`; o piso de (a) (inflate + CRC-32 na memória); e o pico de
// memória do nosso lado, num processo filho só dele, também com (a) a um quarto do tamanho. Não é
// teste: roda à mão.
//
//   kap_bench_zip [--tamanho MiB] [--pequenos N] [--entradas N] [--repeticoes R]
//                 [--pasta DIR] [--manter]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

#include "nucleo/Descompressao.h"
#include "zip_bench.h"

namespace {

using namespace benchzip;
using Relogio = std::chrono::steady_clock;

struct Opcoes : OpcoesDosArquivos {
    int entradas = 100000;
    int repeticoes = 2;
};

const char* const kUso =
    "uso: kap_bench_zip [--tamanho MiB] [--pequenos N] [--entradas N] [--repeticoes R] "
    "[--pasta DIR] [--manter]\n"
    "Restaura um membro grande, 10.000 arquivos pequenos e abre um arquivo de 100.000\n"
    "entradas, cada caso contra o unzip, o bsdtar e o 7z sobre o mesmo arquivo, e imprime\n"
    "as razões de tempo e o pico de memória de cada um.\n";

Opcoes LeOpcoes(int argc, char** argv) {
    Opcoes o;
    for (LeitorDeOpcoes l(argc, argv, kUso); l.Proxima();) {
        if (o.Le(l)) {
            continue;
        }
        if (l.E("--entradas")) {
            o.entradas = std::stoi(l.Valor());
        } else if (l.E("--repeticoes")) {
            o.repeticoes = std::max(1, std::stoi(l.Valor()));
        } else {
            l.Desconhecida();
        }
    }
    return o;
}

// Tira a pasta de destino da rodada anterior e esvazia o cache sujo (fora do tempo).
void Limpa(const fs::path& destino) {
    fs::remove_all(destino);
    sync();
}

// O melhor tempo (parede e CPU, cada um) e o maior pico das repetições.
void Junta(Medida& melhor, const Medida& m) {
    melhor.segundos = std::min(melhor.segundos, m.segundos);
    melhor.cpu = std::min(melhor.cpu, m.cpu);
    melhor.picoKiB = std::max(melhor.picoKiB, m.picoKiB);
}

// Um programa de fora que faz o mesmo trabalho sobre o mesmo arquivo.
struct Outro {
    std::string nome;
    std::vector<std::string> (*restaura)(const fs::path& zip, const fs::path& destino);
    std::vector<std::string> (*lista)(const fs::path& zip);
};

const Outro kOutros[] = {
    {"unzip",
     [](const fs::path& z, const fs::path& d) -> std::vector<std::string> {
         return {"unzip", "-o", "-q", z.string(), "-d", d.string()};
     },
     [](const fs::path& z) -> std::vector<std::string> {
         return {"unzip", "-l", z.string()};
     }},
    {"bsdtar",
     [](const fs::path& z, const fs::path& d) -> std::vector<std::string> {
         return {"bsdtar", "-xf", z.string(), "-C", d.string()};
     },
     [](const fs::path& z) -> std::vector<std::string> {
         return {"bsdtar", "-tf", z.string()};
     }},
    {"7z",
     [](const fs::path& z, const fs::path& d) -> std::vector<std::string> {
         return {"7z", "x", "-y", "-bd", "-o" + d.string(), z.string()};
     },
     [](const fs::path& z) -> std::vector<std::string> {
         return {"7z", "l", z.string()};
     }},
};

// Os programas de fora instalados (o unzip é obrigatório).
std::vector<const Outro*> OutrosInstalados() {
    std::vector<const Outro*> r;
    for (const Outro& o : kOutros) {
        if (NoPath(o.nome)) {
            r.push_back(&o);
        } else if (o.nome == "unzip") {
            throw std::runtime_error("o unzip não está instalado");
        }
    }
    return r;
}

// O nosso lado e cada programa de fora, na mesma execução.
struct Comparacao {
    Medida nosso{1e30, 1e30, 0};
    std::vector<Medida> outros;
};

// Restauração pelo motor (ou, com cli, pelo programa que o usuário roda) e pelos
// outros, girando a ordem; guarda o melhor tempo.
Comparacao ComparaRestauracao(const fs::path& zip, const fs::path& trabalho, int repeticoes,
                              const std::vector<const Outro*>& outros,
                              const fs::path& cli = fs::path()) {
    Comparacao c;
    c.outros.assign(outros.size(), Medida{1e30, 1e30, 0});
    const fs::path destino = trabalho / "destino";
    const size_t lados = outros.size() + 1;
    for (int r = 0; r < repeticoes; ++r) {
        for (size_t k = 0; k < lados; ++k) {
            const size_t lado = (k + static_cast<size_t>(r)) % lados;
            Limpa(destino);
            if (lado == 0 && !cli.empty()) {
                Junta(c.nosso, RodaMedido({cli.string(), "restaurar", zip.string(), "--destino",
                                           destino.string()},
                                          true));
            } else if (lado == 0) {
                Junta(c.nosso, RodaMedido({Eu(), "--filho-restaura", zip.string(), destino.string(),
                                           trabalho.string()},
                                          false));
            } else {
                fs::create_directories(destino);
                Junta(c.outros[lado - 1],
                      RodaMedido(outros[lado - 1]->restaura(zip, destino), true));
            }
        }
    }
    Limpa(destino);
    return c;
}

Comparacao ComparaAbertura(const fs::path& zip, const fs::path& trabalho, int repeticoes,
                           const std::vector<const Outro*>& outros) {
    Comparacao c;
    c.outros.assign(outros.size(), Medida{1e30, 1e30, 0});
    for (int r = 0; r < repeticoes; ++r) {
        Junta(c.nosso, RodaMedido({Eu(), "--filho-lista", zip.string(), trabalho.string()}, false));
        for (size_t i = 0; i < outros.size(); ++i) {
            Junta(c.outros[i], RodaMedido(outros[i]->lista(zip), true));
        }
    }
    return c;
}

// Just a label for the report; a missed target does not change the exit code.
const char* Meta(bool ok) {
    return ok ? "ok" : "FORA DA META";
}

// Uma linha por programa de fora; a meta (razão de parede máxima) do par, quando há.
void LinhasDoCaso(const char* nome, const Comparacao& c, const std::vector<const Outro*>& outros,
                  const std::vector<std::pair<std::string, double>>& metas) {
    for (size_t i = 0; i < outros.size(); ++i) {
        const Medida& o = c.outros[i];
        const double r = c.nosso.segundos / o.segundos;
        std::printf("%-34s %-7s %8.3f %8.3f %6.2f  %8.3f %8.3f %6.2f  %8ld %8ld", nome,
                    outros[i]->nome.c_str(), c.nosso.segundos, o.segundos, r, c.nosso.cpu, o.cpu,
                    c.nosso.cpu / o.cpu, c.nosso.picoKiB, o.picoKiB);
        for (const auto& [quem, limite] : metas) {
            if (quem == outros[i]->nome) {
                std::printf("  meta <= %.2f: %s", limite, Meta(r <= limite));
            }
        }
        std::printf("\n");
    }
}

int Principal(const Opcoes& o) {
    PastaDeTrabalho pasta(o.pasta, o.manter);
    const fs::path& t = pasta.Caminho();
    const uint64_t grande = o.tamanhoMiB << 20;
    const uint64_t menor = std::max<uint64_t>(grande / 4, 1 << 20);
    std::printf("kap_bench_zip: pasta %s, %.1f GiB livres, %ld núcleos, carga %s\n", t.c_str(),
                LivreGiB(t), sysconf(_SC_NPROCESSORS_ONLN), Carga().c_str());
    std::printf("buffer do motor: %zu bytes; melhor de %d repetições por medida\n\n",
                kTamanhoBufferDCL, o.repeticoes);

    auto inicio = Relogio::now();
    const gera::MapaZip mapaA = GravaMembroGrande(t / "a.zip", grande);
    const gera::MapaZip mapaA4 = GravaMembroGrande(t / "a4.zip", menor);
    GravaPequenos(t / "b.zip", o.pequenos);
    GravaMuitasEntradas(t / "c.zip", o.entradas);
    const auto& m = mapaA.entradas.at(0);
    std::printf(
        "arquivos montados em %.1f s: (a) %llu MiB -> %.1f MiB (%.2f:1); (a/4) %llu MiB; "
        "(b) %.1f MiB; (c) %.1f MiB\n",
        Segundos(inicio), static_cast<unsigned long long>(grande >> 20),
        m.tamanhoCompactado / 1048576.0,
        static_cast<double>(m.tamanhoOriginal) / m.tamanhoCompactado,
        static_cast<unsigned long long>(menor >> 20), fs::file_size(t / "b.zip") / 1048576.0,
        fs::file_size(t / "c.zip") / 1048576.0);
    sync();

    const std::vector<const Outro*> outros = OutrosInstalados();
    const Comparacao a = ComparaRestauracao(t / "a.zip", t, o.repeticoes, outros);
    const Comparacao a4 = ComparaRestauracao(t / "a4.zip", t, 1, {});
    const Comparacao b = ComparaRestauracao(t / "b.zip", t, o.repeticoes, outros);
    const fs::path cli = LinhaDeComando();
    const Comparacao bCli =
        cli.empty() ? Comparacao{} : ComparaRestauracao(t / "b.zip", t, o.repeticoes, outros, cli);
    const Comparacao c = ComparaAbertura(t / "c.zip", t, o.repeticoes, outros);
    Medida piso{1e30, 1e30, 0}, pisoDCL{1e30, 1e30, 0};
    for (int r = 0; r < o.repeticoes; ++r) {
        Junta(piso, Piso(t / "a.zip", m, 256 * 1024));
        Junta(pisoDCL, Piso(t / "a.zip", m, kTamanhoBufferDCL));
    }

    std::printf("\n%-34s %-7s %8s %8s %6s  %8s %8s %6s  %8s %8s\n", "caso (parede | CPU)", "outro",
                "nosso s", "outro s", "n/o", "nosso s", "outro s", "n/o", "pico KiB", "outro");
    char nomeA[64], nomeA4[64], nomeB[64], nomeC[64];
    std::snprintf(nomeA, sizeof nomeA, "(a) restaura membro de %llu MiB",
                  static_cast<unsigned long long>(grande >> 20));
    std::snprintf(nomeA4, sizeof nomeA4, "(a/4) restaura membro de %llu MiB",
                  static_cast<unsigned long long>(menor >> 20));
    std::snprintf(nomeB, sizeof nomeB, "(b) restaura %d arquivos", o.pequenos);
    std::snprintf(nomeC, sizeof nomeC, "(c) abre e lista %d entradas", o.entradas);
    LinhasDoCaso(nomeA, a, outros, {{"bsdtar", 0.6}, {"unzip", 0.3}});
    LinhasDoCaso(nomeB, b, outros, {{"unzip", 0.6}});
    if (!cli.empty()) {
        LinhasDoCaso("(b) o mesmo, pela kap-restaura-cli", bCli, outros, {{"unzip", 0.6}});
    }
    LinhasDoCaso(nomeC, c, outros, {{"unzip", 0.3}});
    std::printf("%-34s %-7s %8.3f %44s %8ld\n", nomeA4, "-", a4.nosso.segundos, "",
                a4.nosso.picoKiB);
    const double mbs = (grande / 1048576.0);
    std::printf(
        "\npiso de (a), zlib inflate + crc32, buffers de 256 KiB: parede %.3f s "
        "(%.0f MiB/s), CPU %.3f s\n",
        piso.segundos, mbs / piso.segundos, piso.cpu);
    std::printf(
        "piso de (a), zlib inflate + crc32, buffers de %zu B: parede %.3f s "
        "(%.0f MiB/s), CPU %.3f s\n",
        kTamanhoBufferDCL, pisoDCL.segundos, mbs / pisoDCL.segundos, pisoDCL.cpu);
    std::printf(
        "(a) nosso: %.0f MiB/s; nosso/piso: parede %.2f, CPU %.2f (meta <= 1.30: %s); "
        "nosso/piso de %zu B: parede %.2f, CPU %.2f\n",
        mbs / a.nosso.segundos, a.nosso.segundos / piso.segundos, a.nosso.cpu / piso.cpu,
        Meta(a.nosso.cpu / piso.cpu <= 1.3), kTamanhoBufferDCL, a.nosso.segundos / pisoDCL.segundos,
        a.nosso.cpu / pisoDCL.cpu);
    std::printf(
        "pico de memória do nosso lado: %ld KiB com %llu MiB, %ld KiB com %llu MiB "
        "(diferença %ld KiB: %s)\n",
        a.nosso.picoKiB, static_cast<unsigned long long>(grande >> 20), a4.nosso.picoKiB,
        static_cast<unsigned long long>(menor >> 20), a.nosso.picoKiB - a4.nosso.picoKiB,
        Meta(a.nosso.picoKiB - a4.nosso.picoKiB < 2048));
    std::printf("carga no fim: %s\n", Carga().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // The internal modes are tested before LeOpcoes, which would reject them as unknown
        // options.
        if (argc == 5 && std::strcmp(argv[1], "--filho-restaura") == 0) {
            FilhoRestaura(argv[2], argv[3], argv[4]);
            return 0;
        }
        // After the output mode in argv[2], the rest from argv[3] on is the command to run, so at
        // least four arguments are needed.
        if (argc >= 4 && std::strcmp(argv[1], "--mede") == 0) {
            return Lancador(std::vector<std::string>(argv + 3, argv + argc),
                            std::strcmp(argv[2], "quieto") == 0);
        }
        if (argc == 4 && std::strcmp(argv[1], "--filho-lista") == 0) {
            FilhoLista(argv[2], argv[3]);
            return 0;
        }
        if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
            std::fputs(kUso, stdout);
            return 0;
        }
        return Principal(LeOpcoes(argc, argv));
    } catch (const std::exception& e) {
        // Bad options and failures during the measures both end here, with the message on stderr
        // and exit code 1.
        std::fprintf(stderr, "kap_bench_zip: %s\n", e.what());
        return 1;
    }
}
