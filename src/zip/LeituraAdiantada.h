// TLeituraAdiantada: enquanto o motor grava um membro pequeno, uma segunda thread
// lê e descomprime na memória os seguintes, na ordem em que serão restaurados.
//
// Restaurar milhares de arquivos pequenos é metade descompressão e metade
// trabalho do sistema de arquivos (criar, gravar, datas, atributos); com a
// leitura adiantada as duas metades correm em núcleos diferentes.
//
// Tudo o que toca o destino (pastas, criação, gravação, datas, atributos,
// perguntas, progresso e cancelamento) continua na thread do motor, na ordem de
// sempre. A leitura adiantada só lê o arquivo ZIP, por um identificador seu, e
// guarda o desfecho de cada passo de leitura, exceções inclusive: o motor o
// repete no mesmo ponto em que a leitura direta terminaria, com a mesma mensagem.
//
// Só num arquivo único (partes e discos podem pedir a troca de disco), só membros
// de até kMaiorMembro bytes, e com memória limitada (kMemoria). Um membro que não
// foi adiantado é lido pelo motor como sempre.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/Texto.h"
#include "nucleo/Descompressao.h"
#include "platform/Arquivos.h"
#include "zip/CentralDirectoryEntry.h"
#include "zip/DataDescriptor.h"
#include "zip/RegistrosLeitura.h"

// O que a leitura de um membro deu, passo a passo.
struct TMembroAdiantado {
    // Do cabeçalho local, da cifra ou do tamanho: o motor a relança antes de criar
    // qualquer coisa no destino.
    std::exception_ptr falhaAntesDosDados;
    uint16_t metodo = 0;  // do cabeçalho local
    bool zip64 = false;   // idem: descritor de 20 bytes
    // Os bytes restaurados e o status do descompressor. A saída de verdade aplica
    // os seus limites (tamanho declarado) quando os recebe, como na leitura direta.
    std::vector<uint8_t> bytes;
    TStatusDecodificacao status = TStatusDecodificacao::Concluida;
    uint32_t erroDaFonte = 0;
    // O que sobrou do membro depois do fim do fluxo, lido e descartado.
    TStatusDecodificacao motivoDoResto = TStatusDecodificacao::Concluida;
    uint32_t erroDoResto = 0;
    // O descritor de dados, ou a falha ao lê-lo.
    std::exception_ptr falhaDoDescritor;
    TDataDescriptor64 descritor{false};

    // O fluxo restaurou mais que kMaiorMembro (um membro danificado): o motor o lê
    // de novo, sem a leitura adiantada.
    bool refazer = false;

    // Entrega os bytes à saída como o descompressor entregaria e devolve o status
    // que ele devolveria: o da saída quando ela recusa.
    TStatusDecodificacao GravaEm(TSaidaDecodificador& saida) const;
};

class TLeituraAdiantada {
  public:
    // O maior membro adiantado (restaurado e comprimido) e a soma dos adiantados que
    // o motor ainda não retirou.
    static constexpr int64_t kMaiorMembro = 1 << 20;
    static constexpr int64_t kMemoria = 4 << 20;
    static constexpr size_t kMembrosNaFila = 16;

    // arquivo: o ZIP aberto de novo, só para a leitura adiantada. ordem: as entradas
    // na ordem em que o motor vai restaurá-las (nulas e as que não cabem são puladas).
    TLeituraAdiantada(plataforma::Arquivo arquivo, WideString nomeZip, bool unicode,
                      WideString senha, std::vector<const TCentralDirectoryEntry*> ordem);
    ~TLeituraAdiantada();
    TLeituraAdiantada(const TLeituraAdiantada&) = delete;
    TLeituraAdiantada& operator=(const TLeituraAdiantada&) = delete;

    // O membro da entrada, esperando a leitura quando ainda está nela; nulo quando não
    // foi adiantado (o motor o lê). As entradas da ordem antes desta que o motor não
    // pediu (não sobrescritas) são descartadas, e a leitura segue adiante.
    std::unique_ptr<TMembroAdiantado> Retira(const TCentralDirectoryEntry& entry);

    // Se a entrada pode ser adiantada (tamanhos).
    static bool Cabe(const TCentralDirectoryEntry& entry);

  private:
    struct Pedido {
        const TCentralDirectoryEntry* entry = nullptr;
        size_t indice = 0;
        int64_t memoria = 0;
        bool feito = false;
        bool descartado = false;
        std::unique_ptr<TMembroAdiantado> pronto;
    };

    void Trabalha();
    // O desfecho de cada passo; lança só o que não vem do arquivo (falta de memória),
    // e então o motor lê o membro ele mesmo.
    std::unique_ptr<TMembroAdiantado> Le(TFonteZip& fonte, const TCentralDirectoryEntry& entry);
    // Põe na fila as próximas entradas que cabem (com a trava).
    void Enfileira();
    // Se a thread deve acordar para ler (com a trava).
    bool HaTrabalhoParaAcordar() const;

    plataforma::Arquivo pArquivo;
    const WideString pNomeZip;
    const bool pUnicode;
    const WideString pSenha;
    const std::vector<const TCentralDirectoryEntry*> pOrdem;

    std::mutex pTrava;
    std::condition_variable pTemPedido;
    std::condition_variable pTemPronto;
    std::deque<std::shared_ptr<Pedido>> pFila;       // na ordem; o motor retira
    std::deque<std::shared_ptr<Pedido>> pParaFazer;  // a thread retira
    size_t pCursor = 0;   // a próxima entrada da ordem que o motor deve pedir
    size_t pProximo = 0;  // a próxima entrada da ordem a considerar para a fila
    int64_t pEmMemoria = 0;
    bool pParar = false;
    bool pMotorEspera = false;  // o motor espera um membro que a thread ainda não leu
    std::thread pThread;        // por último: começa com tudo acima pronto
};
