// Utilitários de datas, tamanhos, processos, privilégios e do KAP.ini.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Texto.h"
#include "platform/Arquivos.h"
#include "platform/Processos.h"

// Data e hora como número de dias desde 30/12/1899; a fração é a hora do dia.
using TDateTime = double;

// Data e hora válidas -> TDateTime; false quando algum campo está fora da faixa.
bool CodificaDataHora(int ano, int mes, int dia, int hora, int minuto, int segundo, int milesimo,
                      TDateTime& resultado);

// Data e hora do DOS (ZIP); 0 quando não formam uma data e hora válidas.
TDateTime DataHoraDOS(uint16_t data, uint16_t hora);
// FILETIME (sem conversão de fuso) -> data e hora do DOS -> TDateTime; 0 quando o
// DOS não a representa (antes de 1980 ou depois de 2107).
TDateTime DataHoraArquivo(plataforma::FileTime fileTime);

// Bytes com a unidade ("1.023,00 B", "1,50 KB"), separadores do Brasil; até GB
// quando ateGB, senão até EB.
WideString FormataTamanho(uint64_t bytes, bool ateGB);

// Metades de 32 bits de um número de 64 bits (posições de fita).
inline uint32_t ParteAlta(uint64_t valor) {
    return static_cast<uint32_t>(valor >> 32);
}
inline uint32_t ParteBaixa(uint64_t valor) {
    return static_cast<uint32_t>(valor);
}
inline uint64_t Junta64(uint32_t alta, uint32_t baixa) {
    return (static_cast<uint64_t>(alta) << 32) | baixa;
}

// O que CriaProcesso devolve: vazia (Iniciado() falso) quando o início falhou.
using TInformacaoProcesso = plataforma::InformacaoDeProcesso;

// Comprimento máximo (exclusive) da linha de comando.
inline constexpr size_t kLimiteLinhaDeComando = 255;

// Inicia o programa da linha de comando (regras do Windows para separar os
// argumentos), sem shell, na pasta atual dada (vazia: a do chamador). Linha com
// 255 caracteres ou mais: ECMDMuitoLonga.
TInformacaoProcesso CriaProcesso(const WideString& commandLine, const WideString& currentFolder);

// Habilita ou desabilita um privilégio do processo; false quando não foi possível
// (no POSIX, sempre: os privilégios não são concedidos).
bool AjustaPrivilegio(const WideString& nome, bool habilita);

// KAP.ini na pasta dos logs (PastaDeLogsEConfiguracao); vazio quando não há pasta
// de estado (os leitores ficam com os padrões).
WideString ArquivoIniDoPrograma();

// Leitores do KAP.ini: o valor quando a chave existe; senão gravam o padrão no
// arquivo e o devolvem; em qualquer erro, o padrão.
WideString LeConstPartZip();
bool LeTimerLigado();
int32_t LeTempoEmMinutos();

// Carrega a seção [UNIDADES] do KAP.ini no mapa de unidades do processo: chave
// de uma letra = pasta nativa da unidade; chave "\\servidor\pasta" = pasta nativa
// do compartilhamento; Z só com "/" (Z: é sempre a raiz; a linha a libera para o
// local original de um backup). Devolve uma mensagem por linha recusada.
std::vector<WideString> CarregaUnidadesDoIni();
