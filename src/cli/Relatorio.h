// --relatorio ARQUIVO: em restaurar e testar (ZIP e fita), uma linha JSON por
// arquivo tratado, na ordem em que foi tratado (nome no backup, destino, tamanho,
// CRC-32, resultado e, na falha, o motivo), e uma linha de resumo no fim. O arquivo
// é criado novo pela camada de plataforma: um que já existe, ou um caminho dentro
// do --destino, é uso errado.
#pragma once

#include <memory>
#include <string>

#include "app/RelatoDeEntradas.h"
#include "platform/Arquivos.h"

struct TOpcoesCli;
class TInteracaoCli;
struct TResumoRestauracao;

class TRelatorioCli final : public TRelatoDeEntradas {
  public:
    // O relatório de --relatorio (nulo sem a opção). Nulo também quando não pôde
    // ser criado: a mensagem já foi dada e `codigo` é o da saída (2).
    static std::unique_ptr<TRelatorioCli> Cria(const TOpcoesCli& o, const TInteracaoCli& porta,
                                               bool testar, int& codigo);

    void Entrada(const TEntradaRelatada& entrada) override;
    // A linha do resumo (o documento do resumo de --json) e o código de saída: o
    // dado, ou 1 quando o relatório não pôde ser gravado inteiro.
    int Conclui(const TResumoRestauracao& resumo, int codigo);

  private:
    TRelatorioCli(plataforma::Arquivo arquivo, std::string nome, const TInteracaoCli& porta,
                  bool testar);
    void Linha(const std::string& linha);

    plataforma::Arquivo pArquivo;
    const std::string pNome;
    const TInteracaoCli& pPorta;
    const bool pTestar;
    // Os não sobrescritos que a porta contou até a entrada anterior: um a mais é
    // a entrada pulada.
    int64_t pPuladosVistos = 0;
    bool pFalhou = false;
};
