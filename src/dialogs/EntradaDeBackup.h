// Entradas de um backup como os diálogos de seleção as recebem: estruturas
// simples, preenchidas pelos adaptadores a partir do motor ZIP ou do diretório
// de um volume de fita.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Texto.h"
#include "foundation/Utilitarios.h"

enum class TOrigemDasEntradas { Fita, Zip };

struct TEntradaDeBackup {
    WideString pasta;  // parte da pasta, terminada em "\" ("" no topo)
    WideString nome;   // parte do nome do arquivo ("" numa pasta)
    int64_t tamanho = 0;
    int64_t tamanhoComprimido = 0;  // só ZIP
    TDateTime modificado = 0;       // hora local; 0: data inválida
    uint32_t atributos = 0;
    bool ehPasta = false;
    size_t indiceNaOrigem = 0;  // posição na lista do motor

    WideString NomeCompleto() const { return pasta + nome; }
};

using TListaDeEntradas = std::vector<TEntradaDeBackup>;

// Separa um nome gravado ("C:\dados\a.txt", "/" vale "\") em pasta e nome; um
// nome terminado em "\" é uma pasta.
TEntradaDeBackup EntradaDoNome(const WideString& nomeCompleto);

// Quanto a compressão economizou, 0-100 (0 quando cresceu ou o original é vazio).
int TaxaDeCompressao(int64_t comprimido, int64_t original);
WideString TextoTaxa(int64_t comprimido, int64_t original);  // "75%"

// O que os diálogos de seleção devolvem.
struct TSelecaoDeArquivos {
    std::vector<size_t> entradas;   // posições na lista dada ao modelo, sem repetições
    std::vector<WideString> nomes;  // pasta + nome de cada uma (a lista de strings do ZIP)
    int64_t tamanho = 0;            // soma dos tamanhos originais
    bool restaurarTodos = false;
};

// Coluna de uma lista.
struct TColuna {
    WideString titulo;
    int largura = 0;
    bool aDireita = false;
};
