// Quanto a janela da árvore de arquivos fica presa ao abrir pastas enormes.
//
// Monta um backup com N arquivos numa pasta e N subpastas noutra (padrão 100.000),
// abre a janela da árvore (plataforma offscreen) e mede, uma a uma, as ações que
// prendem a thread da interface: mostrar a pasta dos arquivos, rolar até o fim da
// lista, ordenar por outra coluna, marcar a pasta, abrir a pasta das subpastas e
// rolar a árvore até o fim. A meta é nenhuma passar de 100 ms. Não é teste: roda à
// mão (construa com -DCMAKE_BUILD_TYPE=Release).
//
//   arvore_bench [--entradas N] [--repeticoes R]
#include <time.h>
#include <QApplication>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "dialogs/ModeloArvoreDeArquivos.h"
#include "qt/ListasQt.h"
#include "qt/SelecionaArquivosArvoreForm.h"

namespace {

using Relogio = std::chrono::steady_clock;

TListaDeEntradas Entradas(int n) {
    TListaDeEntradas r;
    r.reserve(static_cast<size_t>(n) * 2);
    for (int i = 0; i < n; ++i) {
        r.push_back(EntradaDoNome(u"C:\\grande\\arquivo " + texto::Decimal(i) + u".txt"));
        r.back().tamanho = 1000 + i;
        r.back().tamanhoComprimido = 500 + i;
        r.back().modificado = 45000.5 + i % 365;
        r.push_back(EntradaDoNome(u"C:\\muitas\\pasta " + texto::Decimal(i) + u"\\x.txt"));
    }
    for (size_t i = 0; i < r.size(); ++i) {
        r[i].indiceNaOrigem = i;
    }
    return r;
}

// Tempo de CPU da thread (a da interface), em ms: numa máquina ocupada o relógio
// de parede mede também a espera pelos núcleos.
double CpuDaThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Medida {
    double parede = 0, cpu = 0;
};

// Uma ação mais as mensagens que ela deixou (pintura incluída).
Medida Mede(const std::function<void()>& acao) {
    const auto t0 = Relogio::now();
    const double c0 = CpuDaThreadMs();
    acao();
    QApplication::processEvents();
    return {std::chrono::duration<double, std::milli>(Relogio::now() - t0).count(),
            CpuDaThreadMs() - c0};
}

}  // namespace

int main(int argc, char** argv) {
    int entradas = 100000, repeticoes = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--entradas") == 0) {
            entradas = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--repeticoes") == 0) {
            repeticoes = std::atoi(argv[i + 1]);
        } else {
            std::fprintf(stderr, "uso: arvore_bench [--entradas N] [--repeticoes R]\n");
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication aplicacao(argc, argv);
    const char* nomes[] = {"mostrar a pasta de arquivos", "rolar a lista até o fim",
                           "ordenar por Tamanho",         "marcar a pasta inteira",
                           "abrir a pasta de subpastas",  "rolar a árvore até o fim"};
    Medida melhor[std::size(nomes)];
    for (Medida& m : melhor) {
        m = {1e300, 1e300};
    }
    for (int r = 0; r < repeticoes; ++r) {
        TModeloArvoreDeArquivos modelo(Entradas(entradas), TOrigemDasEntradas::Zip, false, u"x.zip",
                                       2 * entradas, 0, true);
        modelo.SetupGrid(true);
        TSelecionaArquivosArvoreForm janela(nullptr, modelo);
        janela.show();
        QApplication::processEvents();
        TPastasQt* pastas = janela.Pastas();
        const QModelIndex c = pastas->index(0, 0, pastas->index(0, 0));
        janela.treeViewPastas->expand(c);
        QApplication::processEvents();
        const QModelIndex grande = pastas->index(0, 0, c);
        const QModelIndex muitas = pastas->index(1, 0, c);
        const Medida t[] = {
            Mede([&] { janela.treeViewPastas->setCurrentIndex(grande); }),
            Mede([&] { janela.lvArquivos->scrollToBottom(); }),
            Mede([&] { emit janela.lvArquivos->header()->sectionClicked(2); }),
            Mede([&] {
                janela.treeViewPastas->setCurrentIndex(c);
                QApplication::processEvents();
                janela.LinhasDaLista()->setData(janela.LinhasDaLista()->index(0, 0), Qt::Checked,
                                                Qt::CheckStateRole);
            }),
            Mede([&] { janela.treeViewPastas->expand(muitas); }),
            Mede([&] { janela.treeViewPastas->scrollToBottom(); }),
        };
        for (size_t i = 0; i < std::size(nomes); ++i) {
            melhor[i].parede = std::min(melhor[i].parede, t[i].parede);
            melhor[i].cpu = std::min(melhor[i].cpu, t[i].cpu);
        }
    }
    Medida pior;
    std::printf("árvore com %d arquivos numa pasta e %d subpastas noutra (melhor de %d):\n",
                entradas, entradas, repeticoes);
    std::printf("  %-30s %10s %10s\n", "", "parede", "CPU");
    for (size_t i = 0; i < std::size(nomes); ++i) {
        std::printf("  %-30s %7.1f ms %7.1f ms\n", nomes[i], melhor[i].parede, melhor[i].cpu);
        pior.parede = std::max(pior.parede, melhor[i].parede);
        pior.cpu = std::max(pior.cpu, melhor[i].cpu);
    }
    std::printf("maior bloqueio: %.1f ms (CPU %.1f ms; meta: até 100 ms)\n", pior.parede, pior.cpu);
    return 0;
}
