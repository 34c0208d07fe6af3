/*
 * Runs an entry's bytes through the checks of a restore and stores none of them. A block must pass
 * the cancel and limit tests, then goes to the backup stream check or straight to the observer,
 * and only afterwards enters the CRC and the count. The first refusal stays in pMotivo and makes
 * every later Grava return false.
 */
#include "nucleo/SaidaNula.h"

#include "foundation/Crc32.h"
#include "foundation/Erros.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "platform/CodigosErro.h"

TSaidaNula::TSaidaNula(WideString destino, const TOpcoesDaSaida& opcoes, TObservador observador)
    : pDestino(std::move(destino)), pOpcoes(opcoes), pObservador(std::move(observador)) {}

TSaidaNula::~TSaidaNula() = default;

bool TSaidaNula::Grava(const uint8_t* buffer, size_t tamanho) {
    if (pMotivo != TStatusDecodificacao::Concluida) {
        return false;
    }
    if (restauracao.cancelamentoPedido) {
        pMotivo = TStatusDecodificacao::Cancelada;
        return false;
    }
    if (PassaDoLimite(pOpcoes, pGravados, tamanho)) {
        pMotivo = TStatusDecodificacao::PrecisaSaida;
        return false;
    }
    if (pOpcoes.gravacaoDeBackup) {
        // Kept from one block to the next, because a record may be cut between two calls.
        if (!pContexto) {
            pContexto = std::make_unique<plataforma::ContextoBackupWrite>();
            if (pOpcoes.tamanhoDeclarado >= 0) {
                pContexto->DefineLimiteDoArquivo(static_cast<uint64_t>(pOpcoes.tamanhoDeclarado));
            }
            pContexto->ObservaDados(pObservador);
        }
        uint32_t consumidos = 0;
        if (pContexto->Confere(buffer, static_cast<uint32_t>(tamanho), consumidos) != 0) {
            pMotivo = TStatusDecodificacao::DadosInvalidos;
            return false;
        }
    } else if (pObservador && tamanho > 0) {
        // pGravados still excludes this block, so it is the block's offset: after 100 bytes, the
        // next block is reported at 100.
        pObservador(buffer, static_cast<uint32_t>(tamanho), static_cast<uint64_t>(pGravados));
    }
    if (pOpcoes.somaCrc) {
        // In a backup stream this covers the raw bytes received, record headers included.
        pCrc = Crc32(pCrc, buffer, tamanho);
    }
    pGravados += static_cast<int64_t>(tamanho);
    if (!InformaProgresso(pOpcoes, pGravados)) {
        pMotivo = TStatusDecodificacao::Cancelada;
        return false;
    }
    return true;
}

void TSaidaNula::LancaFalhaDeGravacao() const {
    // For any other motive this returns normally, and the caller has to act on Motivo itself.
    if (pMotivo == TStatusDecodificacao::Cancelada) {
        throw EUserCancel();
    }
}

void TSaidaNula::MantemELancaCrc(const WideString& textoDoCrc, const plataforma::FileTime*,
                                 const plataforma::FileTime*, const plataforma::FileTime*) {
    throw EDCLCRC(textoDoCrc);
}
