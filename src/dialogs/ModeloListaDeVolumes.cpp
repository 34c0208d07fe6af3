#include "dialogs/ModeloListaDeVolumes.h"

#include <algorithm>

#include "foundation/DataHoraTexto.h"
#include "tape/format/TipoDoItem.h"

namespace {

TLinhaVolume LinhaDoVolume(const TVolumeParaLista& v, size_t indice) {
    TLinhaVolume l;
    l.nome = v.titulo;
    if (v.particionado) {
        l.nome = u"[particionado - fita #" + texto::Decimal(static_cast<uint64_t>(v.numeroFita)) +
                 u"] " + v.titulo;
    }
    l.criacao = TextoDataHoraCurta(v.criacao, W("<inválida>"));
    l.arquivos = texto::Decimal(static_cast<uint64_t>(v.arquivos));
    l.totalKB = texto::Decimal(v.tamanho < 0 ? int64_t{0} : v.tamanho / 1024);
    l.volume = indice;
    return l;
}

int Compara(const WideString& a, const WideString& b) {
    const WideString x = texto::Maiusculas(a), y = texto::Maiusculas(b);
    return x < y ? -1 : (x == y ? 0 : 1);
}

template <class T>
int ComparaValor(T a, T b) {
    return a < b ? -1 : (a == b ? 0 : 1);
}

}  // namespace

TModeloListaDeVolumes::TModeloListaDeVolumes(std::vector<TVolumeParaLista> volumes,
                                             bool desenharLinhas, bool backupBD,
                                             const WideString& labelFita,
                                             bool permitirSelecionarArquivos)
    : pVolumes(std::move(volumes)), pDesenharLinhas(desenharLinhas), pLabelFita(labelFita) {
    for (size_t i = 0; i < pVolumes.size(); ++i) {
        pLinhas.push_back(LinhaDoVolume(pVolumes[i], i));
    }
    if (backupBD) {
        pTodos = {true, false, true};
        pSelecionar = {true, false, false};
    } else {
        pTodos = {true, true, false};
        pSelecionar = {true, true, true};
    }
    if (!permitirSelecionarArquivos) {
        pTodos.visivel = false;
        pSelecionar.visivel = false;
        pTodos.marcado = false;
        pSelecionar.marcado = true;
    }
}

WideString TModeloListaDeVolumes::Caption() const {
    WideString c = u"Selecionar volume de backup";
    if (!pLabelFita.empty()) {
        c += W(" - Rótulo: ") + pLabelFita;
    }
    return c;
}

std::vector<TColuna> TModeloListaDeVolumes::Colunas() {
    return {{u"Nome", 300, false},
            {W("Criação"), 96, false},
            {u"Arquivos/Pastas", 94, true},
            {u"Total (KB)", 70, true}};
}

void TModeloListaDeVolumes::ClicaColuna(int coluna) {
    if (coluna < 0 || coluna > 3) {
        return;
    }
    std::optional<size_t> volumeSelecionado;
    if (pSelecionada) {
        volumeSelecionado = pLinhas[*pSelecionada].volume;
    }
    pOrdem.CliqueReiniciandoSentido(coluna);
    const bool crescente = pOrdem.Crescente();
    std::stable_sort(pLinhas.begin(), pLinhas.end(),
                     [&](const TLinhaVolume& a, const TLinhaVolume& b) {
                         const TVolumeParaLista& va = pVolumes[a.volume];
                         const TVolumeParaLista& vb = pVolumes[b.volume];
                         int r = 0;
                         switch (coluna) {
                             case 0:
                                 r = Compara(a.nome, b.nome);
                                 break;
                             // Datas inválidas (0) vêm antes de todas.
                             case 1:
                                 r = ComparaValor(va.criacao, vb.criacao);
                                 break;
                             case 2:
                                 r = ComparaValor(va.arquivos, vb.arquivos);
                                 break;
                             default:
                                 r = ComparaValor(va.tamanho / 1024, vb.tamanho / 1024);
                         }
                         return crescente ? r < 0 : r > 0;
                     });
    // A seleção acompanha o volume.
    if (volumeSelecionado) {
        for (size_t i = 0; i < pLinhas.size(); ++i) {
            if (pLinhas[i].volume == *volumeSelecionado) {
                pSelecionada = i;
            }
        }
    }
}

void TModeloListaDeVolumes::Seleciona(std::optional<size_t> linha) {
    pSelecionada = linha && *linha < pLinhas.size() ? linha : std::nullopt;
}

void TModeloListaDeVolumes::SelecionaAoAbrir() {
    if (!pSelecionada && !pLinhas.empty()) {
        pSelecionada = 0;
    }
}

void TModeloListaDeVolumes::MarcaTodos() {
    if (pTodos.habilitado && pTodos.visivel) {
        pTodos.marcado = true;
        pSelecionar.marcado = false;
    }
}

void TModeloListaDeVolumes::MarcaSelecionar() {
    if (pSelecionar.habilitado && pSelecionar.visivel) {
        pSelecionar.marcado = true;
        pTodos.marcado = false;
    }
}

int TModeloListaDeVolumes::BVSelecionado() const {
    return pSelecionada ? static_cast<int>(pLinhas[*pSelecionada].volume) + 1 : 0;
}

int TModeloListaDeVolumes::BVProximoSelecionado(std::optional<size_t>& linha) const {
    linha.reset();
    return 0;
}

bool RestauraSemPerguntarNasFalhas(int tipoBackup) {
    return tipoBackup == TIPO_ESTADO_DO_SISTEMA || tipoBackup == TIPO_ESTADO_DO_SISTEMA_VSS;
}
