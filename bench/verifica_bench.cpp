// verifica_bench: o teste (`kap-restaura-cli testar`) e a comparação
// (`kap-restaura-cli comparar`) contra o `unzip -t` e o `diff -r`, na mesma execução.
//
// Monta numa pasta temporária (a) um arquivo com um membro grande comprimido (~2,5:1)
// e (b) um de 10.000 arquivos pequenos em 100 pastas (os mesmos do kap_bench_zip),
// restaura (b) duas vezes (pela kap-restaura-cli e pelo unzip) e mede, girando a ordem
// dos lados a cada rodada: `testar` de (a) e de (b) contra `unzip -tq`, e `comparar` de
// (b) com a primeira restauração contra `diff -r` entre as duas. O programa se prende
// aos núcleos dados (os filhos herdam) e imprime a mediana das rodadas. Não é teste:
// roda à mão.
//
//   verifica_bench [--tamanho MiB] [--pequenos N] [--rodadas R] [--nucleos 0,1]
//                  [--pasta DIR] [--manter]
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>

#include "zip_bench.h"

namespace {

using namespace benchzip;

struct Opcoes : OpcoesDosArquivos {
    int rodadas = 7;
    std::string nucleos = "0,1";
};

const char* const kUso =
    "uso: verifica_bench [--tamanho MiB] [--pequenos N] [--rodadas R] [--nucleos 0,1] "
    "[--pasta DIR] [--manter]\n"
    "Mede o testar da kap-restaura-cli (um membro grande e 10.000 arquivos pequenos) contra\n"
    "o unzip -t e o comparar de uma restauração contra o diff -r de duas cópias, presos aos\n"
    "mesmos núcleos, e imprime as medianas e as razões.\n";

Opcoes LeOpcoes(int argc, char** argv) {
    Opcoes o;
    for (LeitorDeOpcoes l(argc, argv, kUso); l.Proxima();) {
        if (o.Le(l)) {
            continue;
        }
        if (l.E("--rodadas")) {
            o.rodadas = std::max(1, std::stoi(l.Valor()));
        } else if (l.E("--nucleos")) {
            o.nucleos = l.Valor();
        } else {
            l.Desconhecida();
        }
    }
    return o;
}

// Prende este processo (e os filhos, que herdam) aos núcleos da lista "0,1"; vazio:
// não prende. Devolve os núcleos que o sistema deu.
std::string PrendeNucleos(const std::string& lista) {
    cpu_set_t conjunto;
    CPU_ZERO(&conjunto);
    if (!lista.empty()) {
        std::stringstream s(lista);
        for (std::string n; std::getline(s, n, ',');) {
            CPU_SET(std::stoi(n), &conjunto);
        }
        if (sched_setaffinity(0, sizeof conjunto, &conjunto) != 0) {
            throw std::runtime_error("não consegui prender aos núcleos " + lista);
        }
    }
    sched_getaffinity(0, sizeof conjunto, &conjunto);
    std::string dados;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (CPU_ISSET(c, &conjunto)) {
            dados += (dados.empty() ? "" : ",") + std::to_string(c);
        }
    }
    return dados;
}

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// As rodadas de um par: nós e o outro, na ordem girada a cada rodada.
struct Par {
    std::vector<Medida> nosso, outro;
};

Par MedePar(const std::vector<std::string>& nosso, const std::vector<std::string>& outro,
            int rodadas) {
    Par p;
    RodaMedido(nosso, true);  // aquecimento (fora da conta)
    RodaMedido(outro, true);
    for (int r = 0; r < rodadas; ++r) {
        sync();
        if (r % 2 == 0) {
            p.nosso.push_back(RodaMedido(nosso, true));
            p.outro.push_back(RodaMedido(outro, true));
        } else {
            p.outro.push_back(RodaMedido(outro, true));
            p.nosso.push_back(RodaMedido(nosso, true));
        }
    }
    return p;
}

void Linha(const char* caso, const char* outro, const Par& p, double meta) {
    std::vector<double> sn, so, cn, co, razao;
    long picoN = 0, picoO = 0;
    for (size_t i = 0; i < p.nosso.size(); ++i) {
        sn.push_back(p.nosso[i].segundos);
        so.push_back(p.outro[i].segundos);
        cn.push_back(p.nosso[i].cpu);
        co.push_back(p.outro[i].cpu);
        razao.push_back(p.nosso[i].segundos / p.outro[i].segundos);
        picoN = std::max(picoN, p.nosso[i].picoKiB);
        picoO = std::max(picoO, p.outro[i].picoKiB);
    }
    const double r = Mediana(razao);
    std::printf("%-30s %-9s %8.3f %8.3f %6.2f  %8.3f %8.3f %6.2f  %8ld %8ld  meta <= %.2f: %s\n",
                caso, outro, Mediana(sn), Mediana(so), r, Mediana(cn), Mediana(co),
                Mediana(cn) / Mediana(co), picoN, picoO, meta, r <= meta ? "ok" : "FORA DA META");
}

int Principal(const Opcoes& o) {
    const std::string nucleos = PrendeNucleos(o.nucleos);
    const fs::path cli = LinhaDeComando();
    if (cli.empty()) {
        throw std::runtime_error("a kap-restaura-cli não está ao lado deste programa");
    }
    for (const char* p : {"unzip", "diff"}) {
        if (!NoPath(p)) {
            throw std::runtime_error(std::string("o ") + p + " não está instalado");
        }
    }
    PastaDeTrabalho pasta(o.pasta, o.manter);
    const fs::path& t = pasta.Caminho();
    std::printf("verifica_bench: pasta %s, %.1f GiB livres, núcleos %s, carga %s\n", t.c_str(),
                LivreGiB(t), nucleos.c_str(), Carga().c_str());
    std::printf("mediana de %d rodadas por medida (ordem girada, depois de uma de aquecimento)\n\n",
                o.rodadas);

    const auto inicio = std::chrono::steady_clock::now();
    const fs::path a = t / "a.zip", b = t / "b.zip";
    const fs::path copia1 = t / "restaurado", copia2 = t / "copia";
    GravaMembroGrande(a, o.tamanhoMiB << 20);
    GravaPequenos(b, o.pequenos);
    RodaMedido({cli.string(), "restaurar", b.string(), "--destino", copia1.string()}, true);
    fs::create_directories(copia2);
    RodaMedido({"unzip", "-q", b.string(), "-d", copia2.string()}, true);
    std::printf("arquivos montados e (b) restaurado duas vezes em %.1f s\n", Segundos(inicio));

    const Par testaA =
        MedePar({cli.string(), "testar", a.string()}, {"unzip", "-tq", a.string()}, o.rodadas);
    const Par testaB =
        MedePar({cli.string(), "testar", b.string()}, {"unzip", "-tq", b.string()}, o.rodadas);
    const Par compara = MedePar({cli.string(), "comparar", b.string(), "--com", copia1.string()},
                                {"diff", "-r", copia1.string(), copia2.string()}, o.rodadas);

    std::printf("\n%-30s %-9s %8s %8s %6s  %8s %8s %6s  %8s %8s\n", "caso (parede | CPU)", "outro",
                "nosso s", "outro s", "n/o", "nosso s", "outro s", "n/o", "pico KiB", "outro");
    char nomeA[64], nomeB[64], nomeC[64];
    std::snprintf(nomeA, sizeof nomeA, "(a) testar membro de %llu MiB",
                  static_cast<unsigned long long>(o.tamanhoMiB));
    std::snprintf(nomeB, sizeof nomeB, "(b) testar %d arquivos", o.pequenos);
    std::snprintf(nomeC, sizeof nomeC, "(b) comparar %d arquivos", o.pequenos);
    Linha(nomeA, "unzip -t", testaA, 0.5);
    Linha(nomeB, "unzip -t", testaB, 0.6);
    Linha(nomeC, "diff -r", compara, 0.8);
    std::printf("(razão n/o de parede: mediana das razões de cada rodada)\ncarga no fim: %s\n",
                Carga().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc >= 4 && std::strcmp(argv[1], "--mede") == 0) {
            return Lancador(std::vector<std::string>(argv + 3, argv + argc),
                            std::strcmp(argv[2], "quieto") == 0);
        }
        if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
            std::fputs(kUso, stdout);
            return 0;
        }
        return Principal(LeOpcoes(argc, argv));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "verifica_bench: %s\n", e.what());
        return 1;
    }
}
