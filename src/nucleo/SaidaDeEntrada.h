// TSaidaDeEntrada: para onde vão os bytes de uma entrada restaurada (um membro do
// ZIP, um arquivo da fita), como os motores a usam: recebe os bytes, soma CRC e
// tamanho, e no fim põe a entrada no lugar (Conclui) ou guarda a que tem o CRC
// errado (MantemELancaCrc). TSaidaRestaurada (SaidaRestaurada.h) grava no disco;
// TSaidaNula (SaidaNula.h) confere tudo e não grava nada (o teste de um backup).
//
// Os motores não escolhem a saída: o coordenador lhes dá uma TFabricaDeSaidas, e
// o motor descreve a entrada (TEntradaDaSaida). A regra que faz das escolhas da
// restauração as opções da saída está numa só função (OpcoesDaSaida).
#pragma once

#include <cstdint>
#include <memory>

#include "base/Texto.h"
#include "nucleo/Descompressao.h"
#include "platform/Arquivos.h"
#include "platform/BackupStreams.h"

class TInteracao;

struct TOpcoesDaSaida {
    // Os bytes são o fluxo de backup do arquivo (gravação de backup); senão, o
    // próprio conteúdo.
    bool gravacaoDeBackup = false;
    // A gravação de backup também restaura os dados de segurança.
    bool processarSeguranca = false;
    // Abre o arquivo com semântica de backup (o abridor dos backups com segurança).
    bool abridorDeBackup = false;
    // O conteúdo do arquivo não passa disto (negativo: sem limite). Na gravação
    // simples vale para os bytes recebidos; na de backup é o tamanho original do
    // arquivo, de que nenhum dado nem bloco esparso passa (o fluxo pode ser menor:
    // os buracos não estão nele).
    int64_t tamanhoDeclarado = -1;
    // Na gravação de backup, os bytes recebidos (o fluxo) não passam disto
    // (negativo: sem limite). Sem tamanhoDeclarado (o tamanho original não é
    // conhecido) os buracos dos blocos esparsos são provados (BackupStreams.h).
    int64_t tamanhoDoFluxo = -1;
    // Janela de progresso e mensagens pendentes; nula numa thread de trabalho.
    TInteracao* porta = nullptr;
    // Bytes dos arquivos anteriores: o progresso mostra este + os gravados.
    int64_t progressoAnterior = 0;
    // false: quem entrega os bytes soma a CRC deles (a thread que lê a fita, com os
    // bytes ainda no cache dela) e Crc() fica 0.
    bool somaCrc = true;
    // O usuário aceitou substituir o arquivo que estava no destino (a pergunta de
    // sobrescrita o viu lá). Sem isto um arquivo que aparece no destino depois da
    // pergunta nunca é substituído: o novo só toma um nome livre.
    bool substituiExistente = false;
};

// "os dados de "destino" estão danificados.": o que a saída recusou (além do
// declarado, fluxo de backup malformado ou cortado no meio de um registro).
WideString MensagemDeDadosDanificados(const WideString& destino);
// "Problemas no CRC do arquivo "nome". O arquivo não foi restaurado corretamente.":
// a CRC dos bytes restaurados não confere (o arquivo fica, MantemELancaCrc).
WideString MensagemDeCrc(const WideString& nome);
// O fluxo de backup recebido (nulo: não era fluxo de backup) parou no meio de um
// registro: EDCLExplode com MensagemDeDadosDanificados, o arquivo não está inteiro.
void ConfereFluxoInteiro(const plataforma::ContextoBackupWrite* contexto,
                         const WideString& destino);

// O que o motor sabe da entrada que vai restaurar.
struct TEntradaDaSaida {
    WideString destino;  // o caminho final do arquivo
    // Os bytes guardados são o fluxo de backup do arquivo (com os registros).
    bool fluxoDeBackup = false;
    // O backup guardou os dados de segurança dos arquivos.
    bool backupComSeguranca = false;
    // O usuário pediu para restaurar a segurança.
    bool restaurarSeguranca = false;
    // O tamanho original do arquivo e o dos bytes guardados (negativo: não se sabe).
    int64_t tamanhoOriginal = -1;
    int64_t tamanhoGuardado = -1;
    TInteracao* porta = nullptr;
    int64_t progressoAnterior = 0;
    bool somaCrc = true;
    // A pergunta de sobrescrita viu um arquivo no destino e o usuário aceitou.
    bool substituiExistente = false;
};

// A regra única: a gravação de backup para os fluxos de backup (menos quando a
// restauração a desligou: os bytes são então o próprio conteúdo), o abridor de
// backup para os backups com segurança, a segurança quando o usuário a pediu, e os
// limites de tamanho de cada gravação.
TOpcoesDaSaida OpcoesDaSaida(const TEntradaDaSaida& entrada);

class TSaidaDeEntrada : public TSaidaDecodificador {
  public:
    // CRC-32 (com somaCrc) e quantidade dos bytes recebidos.
    virtual uint32_t Crc() const = 0;
    virtual int64_t Gravados() const = 0;
    virtual const WideString& Destino() const = 0;

    // Lança a exceção do motivo da parada: EUserCancel, EDiskFull (disco cheio) ou
    // EFileWrite com o destino.
    // DadosInvalidos e PrecisaSaida são do motor que chamou: não são tratados aqui.
    virtual void LancaFalhaDeGravacao() const = 0;

    // Datas (nulas: ficam) e atributos; a entrada fica completa no destino.
    virtual void Conclui(const plataforma::FileTime* criacao, const plataforma::FileTime* acesso,
                         const plataforma::FileTime* gravacao, uint32_t atributos) = 0;
    // Um CRC que não confere: lança EDCLCRC com textoDoCrc (ou uma exceção que
    // deriva dela), com o que foi restaurado guardado como a saída guarda.
    [[noreturn]] virtual void MantemELancaCrc(const WideString& textoDoCrc,
                                              const plataforma::FileTime* criacao,
                                              const plataforma::FileTime* acesso,
                                              const plataforma::FileTime* gravacao) = 0;
    [[noreturn]] void MantemELancaCrc(const WideString& textoDoCrc) {
        MantemELancaCrc(textoDoCrc, nullptr, nullptr, nullptr);
    }
    // Depois de Conclui: o que a gravação de backup não conseguiu guardar (fluxos
    // alternativos, segurança).
    virtual const plataforma::PerdasDoBackup& Perdas() const = 0;
};

// A saída de cada entrada, dada pelo coordenador aos motores.
class TFabricaDeSaidas {
  public:
    virtual ~TFabricaDeSaidas() = default;
    // Cria a saída da entrada. Falha: a exceção do código do sistema com o destino.
    virtual std::unique_ptr<TSaidaDeEntrada> Cria(const TEntradaDaSaida& entrada) = 0;
    // false: nada vai para o destino (o teste): sem sobrescrita a confirmar e sem
    // pastas a criar.
    virtual bool GravaNoDestino() const = 0;
};

// Os arquivos restaurados no disco (TSaidaRestaurada).
class TSaidasNoDisco final : public TFabricaDeSaidas {
  public:
    std::unique_ptr<TSaidaDeEntrada> Cria(const TEntradaDaSaida& entrada) override;
    bool GravaNoDestino() const override { return true; }
};

// As entradas só conferidas (TSaidaNula).
class TSaidasNulas final : public TFabricaDeSaidas {
  public:
    std::unique_ptr<TSaidaDeEntrada> Cria(const TEntradaDaSaida& entrada) override;
    bool GravaNoDestino() const override { return false; }
};

// O comum às saídas: os bytes que passariam do limite das opções, e o progresso
// dos gravados (false: o usuário pediu para parar, e o pedido fica registrado).
bool PassaDoLimite(const TOpcoesDaSaida& opcoes, int64_t gravados, size_t tamanho);
bool InformaProgresso(const TOpcoesDaSaida& opcoes, int64_t gravados);
