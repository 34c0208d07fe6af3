// TSaidaRestaurada: o arquivo que uma restauração grava, o mesmo para os motores
// ZIP e de fita.
//
// Cria o destino, recebe os bytes (gravação simples ou de backup), soma CRC-32 e
// tamanho, recusa o que passa do tamanho declarado, informa o progresso e
// percebe o cancelamento. Conclui dá datas e atributos e põe o arquivo no lugar;
// sem Conclui (falha, cancelamento, exceção) o destrutor apaga o que criou.
//
// O nome final só guarda dados completos: os bytes vão sempre para um temporário
// da mesma pasta (TemporariosDaRestauracao.h), que só toma o nome do destino em
// Conclui. Um arquivo novo toma o nome só se ele continua livre (um arquivo que
// apareceu ali enquanto isso nunca é substituído: a entrada falha); sobrescrever
// (o usuário aceitou) troca o existente numa só operação, e o novo fica com o
// dono, o modo e os atributos estendidos do antigo. Até lá o arquivo antigo fica
// intacto, e um CRC que não confere nunca o troca (MantemELancaCrc). O destino
// nunca é aberto através de um link simbólico: um link no lugar dele é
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
    // O usuário aceitou substituir o arquivo que estava no destino (a pergunta de
    // sobrescrita o viu lá). Sem isto um arquivo que aparece no destino depois da
    // pergunta nunca é substituído: o novo só toma um nome livre.
    bool substituiExistente = false;
};

// "os dados de "destino" estão danificados.": o que a saída recusou (além do
// declarado, fluxo de backup malformado ou cortado no meio de um registro).
WideString MensagemDeDadosDanificados(const WideString& destino);

class TSaidaRestaurada final : public TSaidaDecodificador {
  public:
    // Cria o temporário ao lado do destino. Falha: a exceção do código do sistema
    // com o nome do destino (EFileCreate quando não há outra).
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

    // Datas (nulas: ficam), confere o tamanho gravado (menor: EDiskFull), põe o
    // arquivo no lugar do destino e dá os atributos (o somente leitura vale sobre o
    // modo herdado). Falha ao pôr no lugar (EAlreadyExists quando um arquivo
    // apareceu no nome de um novo): a exceção do código, e o temporário é apagado.
    void Conclui(const plataforma::FileTime* criacao, const plataforma::FileTime* acesso,
                 const plataforma::FileTime* gravacao, uint32_t atributos);
    // Um CRC que não confere não apaga o que foi restaurado: fica com o arquivo como
    // está, com os tempos dados (nulos: ficam; atributos, nenhum), e lança EDCLCRC
    // com textoDoCrc. Sem arquivo no destino, o restaurado toma o nome dele. Com um
    // arquivo lá, o existente não é tocado: o restaurado fica ao lado
    // (CopiaDanificada.h) e a exceção é EDCLCRCAoLado, que diz onde. Falha ao pôr
    // no lugar: a exceção do código.
    [[noreturn]] void MantemELancaCrc(const WideString& textoDoCrc,
                                      const plataforma::FileTime* criacao = nullptr,
                                      const plataforma::FileTime* acesso = nullptr,
                                      const plataforma::FileTime* gravacao = nullptr);
    // Depois de Conclui: o que a gravação de backup não conseguiu guardar (fluxos
    // alternativos, segurança).
    const plataforma::PerdasDoBackup& Perdas() const { return pPerdas; }

  private:
    void Cria();
    bool Falha(TStatusDecodificacao motivo, uint32_t codigo);
    bool Progresso();
    // Dá ao temporário o nome alvo (substitui: troca o que estiver lá; senão só se o
    // nome estiver livre, 183 quando não está). Responde o código.
    uint32_t PoeNoLugar(const WideString& alvo, bool substitui);
    // O dono, o modo e os atributos estendidos do arquivo que está no destino.
    void HerdaDoExistente();
    // Põe a cópia danificada ao lado do existente; vazio quando não houve nome livre.
    WideString PoeAoLado();
    // Os fluxos guardados em arquivos tomam os nomes finais (só com o arquivo no
    // nome dele).
    void PublicaFluxos();

    WideString pDestino;
    WideString pCaminho;  // onde os bytes estão: o temporário e, depois, o nome final
    TOpcoesDaSaida pOpcoes;
    plataforma::Arquivo pArquivo;
    std::unique_ptr<plataforma::ContextoBackupWrite> pContexto;
    plataforma::PerdasDoBackup pPerdas;
    uint32_t pCrc = 0;
    int64_t pGravados = 0;
    TStatusDecodificacao pMotivo = TStatusDecodificacao::Concluida;
    uint32_t pCodigoErro = 0;
    bool pDestinoExistia = false;  // na criação (o usuário aceitou sobrescrevê-lo)
    bool pNoLugar = false;
};
