// TSaidaRestaurada: o arquivo que uma restauração grava, o mesmo para os motores
// ZIP e de fita.
//
// Cria o destino, recebe os bytes (gravação simples ou de backup), soma CRC-32 e
// tamanho, recusa o que passa do tamanho declarado, informa o progresso e
// percebe o cancelamento. Conclui dá datas e atributos e põe o arquivo no lugar;
// sem Conclui (falha, cancelamento, exceção) o destrutor apaga o que criou.
//
// Sobrescrever é atômico: quando o destino já existe (o usuário aceitou
// sobrescrever), os bytes vão para um temporário na mesma pasta, que só
// substitui o existente em Conclui. Até lá o arquivo antigo fica intacto. O
// destino nunca é aberto através de um link simbólico: um link no lugar dele é
// substituído, não seguido.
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
};

class TSaidaRestaurada final : public TSaidaDecodificador {
  public:
    // Cria o arquivo (ou o temporário, quando o destino existe). Falha: a exceção
    // do código do sistema com o nome do destino (EFileCreate quando não há outra).
    TSaidaRestaurada(WideString destino, const TOpcoesDaSaida& opcoes);
    ~TSaidaRestaurada() override;
    TSaidaRestaurada(const TSaidaRestaurada&) = delete;
    TSaidaRestaurada& operator=(const TSaidaRestaurada&) = delete;

    // TSaidaDecodificador.
    bool Grava(const uint8_t* buffer, size_t tamanho) override;
    TStatusDecodificacao Motivo() const override { return pMotivo; }

    // CRC-32 (com somaCrc) e quantidade dos bytes recebidos.
    uint32_t Crc() const { return pCrc; }
    int64_t Gravados() const { return pGravados; }
    const WideString& Destino() const { return pDestino; }

    // Lança a exceção do motivo da parada: EUserCancel, EDiskFull (disco cheio) ou
    // EFileWrite com o destino.
    // DadosInvalidos e PrecisaSaida são do motor que chamou: não são tratados aqui.
    void LancaFalhaDeGravacao() const;

    // Datas (nulas: ficam), fecha, confere o tamanho gravado (menor: EDiskFull),
    // põe o arquivo no lugar do destino e dá os atributos. Falha ao pôr no lugar:
    // a exceção do código, e o temporário é apagado.
    void Conclui(const plataforma::FileTime* criacao, const plataforma::FileTime* acesso,
                 const plataforma::FileTime* gravacao, uint32_t atributos);
    // Fica com o arquivo como está (sem datas nem atributos): um CRC que não
    // confere não apaga o que foi restaurado.
    void Mantem();
    // Depois de Conclui ou Mantem: o que a gravação de backup não conseguiu
    // guardar (fluxos alternativos, segurança).
    const plataforma::PerdasDoBackup& Perdas() const { return pPerdas; }

  private:
    void Cria();
    bool Falha(TStatusDecodificacao motivo, uint32_t codigo);
    bool Progresso();
    void PoeNoLugar();
    void PublicaFluxos();

    WideString pDestino;
    WideString pCaminho;  // onde os bytes vão: o destino ou o temporário
    TOpcoesDaSaida pOpcoes;
    plataforma::Arquivo pArquivo;
    std::unique_ptr<plataforma::ContextoBackupWrite> pContexto;
    plataforma::PerdasDoBackup pPerdas;
    uint32_t pCrc = 0;
    int64_t pGravados = 0;
    TStatusDecodificacao pMotivo = TStatusDecodificacao::Concluida;
    uint32_t pCodigoErro = 0;
    bool pTemporario = false;
    bool pNoLugar = false;
};
