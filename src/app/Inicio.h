// Início sem janela, comum aos programas (a janela principal e a linha de
// comando): privilégios, logger, unidades e drives virtuais do KAP.ini,
// configuracao e mediumControl, nesta ordem.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Texto.h"

struct TResultadoInicio {
    // A pasta de estado não serviu (KAP.ini e logs): por quê, onde os logs ficam e
    // como resolver; vazio quando serviu. Os dois programas o mostram.
    WideString avisoDaPastaDeEstado;
    // Linhas recusadas do KAP.ini (também gravadas no log como aviso).
    std::vector<WideString> avisos;
};

// Cria os objetos do processo. Chamar uma vez por processo (os testes reiniciam
// com estado::ReiniciaTudo()).
TResultadoInicio IniciaProcesso();

// O tamanho de bloco proposto: o padrão do único drive da lista, ou 16384 quando
// há nenhum ou vários, ou quando perguntar falha.
uint32_t TamanhoDeBlocoProposto();
