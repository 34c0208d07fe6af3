// TRelatoDeEntradas: quem acompanha o desfecho de cada arquivo da restauração (ou
// do teste), como o relatório da linha de comando. O coordenador avisa uma vez por
// arquivo que tratou, na ordem em que o tratou; os que não chegaram a ser tratados
// (a restauração parou antes) não são avisados.
#pragma once

#include <cstdint>

#include "base/Texto.h"

struct TEntradaRelatada {
    enum class Resultado { Restaurado, RestauradoSemMetadados, Falhou };
    WideString nome;      // como gravado no backup
    WideString destino;   // o caminho do programa que o arquivo toma
    int64_t tamanho = 0;  // o tamanho original, do backup
    uint32_t crc = 0;     // a CRC-32 gravada no backup
    Resultado resultado = Resultado::Restaurado;
    WideString motivo;  // por que falhou
};

class TRelatoDeEntradas {
  public:
    virtual ~TRelatoDeEntradas() = default;
    virtual void Entrada(const TEntradaRelatada& entrada) = 0;
};
