// Cabeçalhos de volume e entradas do diretório de fita para os diálogos, e a
// escolha de volta como arquivos a restaurar.
#pragma once

#include <memory>
#include <vector>

#include "dialogs/EntradaDeBackup.h"
#include "dialogs/ModeloListaDeVolumes.h"
#include "tape/format/ArquivoARestaurar.h"
#include "tape/format/CabecalhoDoVolume.h"
#include "tape/format/EntradaDoDiretorio.h"

TVolumeParaLista VolumeDoCabecalho(const TBVHeader& header);

// Uma entrada por item do diretório, na ordem da fita (indiceNaOrigem = posição);
// a última gravação vai para a hora local.
TListaDeEntradas EntradasDaFita(const std::vector<std::unique_ptr<TBVDirEntryReader>>& entries);

// Um TRestoreTapeFileInfo por entrada escolhida (nome, fita, bloco, tamanho).
TListaDeArquivosARestaurar ArquivosDaFitaEscolhidos(
    const TSelecaoDeArquivos& selecao, const TListaDeEntradas& entradas,
    const std::vector<std::unique_ptr<TBVDirEntryReader>>& entries);
