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
#include "nucleo/SaidaDeEntrada.h"
#include "platform/Arquivos.h"
#include "platform/BackupStreams.h"

class TSaidaRestaurada final : public TSaidaDeEntrada {
  public:
    // Cria o temporário ao lado do destino. Falha: a exceção do código do sistema
    // com o nome do destino (EFileCreate quando não há outra).
    TSaidaRestaurada(WideString destino, const TOpcoesDaSaida& opcoes);
    ~TSaidaRestaurada() override;
    TSaidaRestaurada(const TSaidaRestaurada&) = delete;
    TSaidaRestaurada& operator=(const TSaidaRestaurada&) = delete;

    // TSaidaDeEntrada.
    bool Grava(const uint8_t* buffer, size_t tamanho) override;
    TStatusDecodificacao Motivo() const override { return pMotivo; }
    uint32_t Crc() const override { return pCrc; }
    int64_t Gravados() const override { return pGravados; }
    const WideString& Destino() const override { return pDestino; }
    void LancaFalhaDeGravacao() const override;

    // Datas (nulas: ficam), confere o tamanho gravado (menor: EDiskFull), põe o
    // arquivo no lugar do destino e dá os atributos (o somente leitura vale sobre o
    // modo herdado). Falha ao pôr no lugar (EAlreadyExists quando um arquivo
    // apareceu no nome de um novo): a exceção do código, e o temporário é apagado.
    void Conclui(const plataforma::FileTime* criacao, const plataforma::FileTime* acesso,
                 const plataforma::FileTime* gravacao, uint32_t atributos) override;
    // Um CRC que não confere não apaga o que foi restaurado: fica com o arquivo como
    // está, com os tempos dados (nulos: ficam; atributos, nenhum), e lança EDCLCRC
    // com textoDoCrc. Sem arquivo no destino, o restaurado toma o nome dele. Com um
    // arquivo lá, o existente não é tocado: o restaurado fica ao lado
    // (CopiaDanificada.h) e a exceção é EDCLCRCAoLado, que diz onde. Falha ao pôr
    // no lugar: a exceção do código.
    using TSaidaDeEntrada::MantemELancaCrc;
    [[noreturn]] void MantemELancaCrc(const WideString& textoDoCrc,
                                      const plataforma::FileTime* criacao,
                                      const plataforma::FileTime* acesso,
                                      const plataforma::FileTime* gravacao) override;
    // Depois de Conclui: o que a gravação de backup não conseguiu guardar (fluxos
    // alternativos, segurança).
    const plataforma::PerdasDoBackup& Perdas() const override { return pPerdas; }

  private:
    void Cria();
    bool Falha(TStatusDecodificacao motivo, uint32_t codigo);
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
