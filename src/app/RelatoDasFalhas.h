// As entradas que falharam numa restauração (arquivos e pastas, com o motivo) e os
// arquivos restaurados sem parte dos seus dados: para o aviso final, o log e a
// linha de comando. Guarda as primeiras kMaximo; das outras, só quantas foram.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Texto.h"

struct TEntradaQueFalhou {
    WideString entrada;  // o arquivo ou a pasta, como a pergunta de continuar mostra
    WideString motivo;   // o detalhe da pergunta, ou o texto da falha que parou
};

class TRelatoDasFalhas {
  public:
    static constexpr size_t kMaximo = 1000;

    void Anota(const WideString& entrada, const WideString& motivo);
    const std::vector<TEntradaQueFalhou>& Entradas() const { return pEntradas; }
    int64_t Omitidas() const { return pOmitidas; }
    bool Vazio() const { return pEntradas.empty(); }
    // Uma linha por entrada ("entrada: motivo") e, quando houve mais, "… e mais N.".
    std::vector<WideString> Linhas() const;

  private:
    std::vector<TEntradaQueFalhou> pEntradas;
    int64_t pOmitidas = 0;
};

// A linha de uma entrada no relato: "entrada: motivo".
WideString LinhaDoRelato(const TEntradaQueFalhou& e);
