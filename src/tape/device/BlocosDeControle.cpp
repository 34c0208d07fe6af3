// Bloco de validação: montagem, leitura, conferência e as decisões da criação.
#include <algorithm>
#include <cstring>

#include "foundation/Erros.h"
#include "platform/CodigosErro.h"
#include "tape/device/CamposDeBloco.h"
#include "tape/device/FitaKAP.h"
#include "tape/device/LogDeFita.h"

namespace {

constexpr char kAssinatura[] = "K.A.P. Backup";
constexpr size_t kTamanhoAssinatura = 13;
constexpr uint16_t kVersaoGravada = 5;
constexpr size_t kPosVersao = 13, kPosUsaSM = 15, kPosRotulo = 16, kTamanhoRotulo = 8;
constexpr size_t kPosUsaMediaManager = 24, kPosNomeMediaManager = 25;

}  // namespace

uint32_t TKAPTape_KAP::LeBlocoDeControle(TBlocoDeFita& bloco) {
    bloco.assign(static_cast<size_t>(pBlockSize), 0);
    uint32_t lidos = 0;
    uint32_t codigo =
        LeBlocoBruto(*pHandle, bloco.data(), static_cast<uint32_t>(pBlockSize), lidos);
    if (codigo == plataforma::erro::kParametroInvalido) {
        codigo = plataforma::erro::kTamanhoDeBlocoInvalido;
    }
    return codigo;
}

TBlocoDeFita TKAPTape_KAP::CreateValidationBlock() const {
    LogDeFita(u"CreateValidationBlock", u"rotulo");
    CamposDeBloco campos(static_cast<size_t>(pBlockSize));
    campos.Bytes(0, kAssinatura, kTamanhoAssinatura);
    campos.Palavra16(kPosVersao, kVersaoGravada);
    campos.Byte(kPosUsaSM, useSM ? 1 : 0);
    if (pCheckLabel || gravarRotulo) {
        campos.Bytes(kPosRotulo, pTapeLabel.data(), std::min(pTapeLabel.size(), kTamanhoRotulo));
    }
    campos.Byte(kPosUsaMediaManager, pUsarMediaManager ? 1 : 0);
    if (pUsarMediaManager) {
        const size_t n = pNameMediaManager.size();
        size_t pos = campos.GravaAnsi(kPosNomeMediaManager, pNameMediaManager);
        campos.GravaLargo(pos + n, pNameMediaPool);  // mais N bytes zerados antes do pool
    }
    return campos.Bloco();
}

void TKAPTape_KAP::WriteValidationBlock() {
    const TBlocoDeFita bloco = CreateValidationBlock();
    Rewind();
    const uint32_t codigo =
        GravaBlocoBruto(*pHandle, bloco.data(), static_cast<uint32_t>(bloco.size()));
    if (codigo != 0) {
        throw EKAPWriteTape(u"Problemas ao gravar o bloco de validação.", codigo);
    }
}

bool TKAPTape_KAP::ReadValidationBlock() {
    TBlocoDeFita bloco;
    Rewind();
    const uint32_t codigo = LeBlocoDeControle(bloco);
    if (codigo != 0) {
        throw EKAPReadTape(u"Problemas ao ler o bloco de validação.", codigo);
    }
    if (!CheckValidationBlock(bloco)) {
        throw EKAPInvalidTape(0);
    }
    return true;
}

bool TKAPTape_KAP::CheckValidationBlock(const TBlocoDeFita& bloco) {
    CamposLidos campos(bloco);
    if (!campos.Iguais(0, kAssinatura, kTamanhoAssinatura)) {
        return false;
    }
    version = campos.Palavra16(kPosVersao);
    if (version > kVersaoGravada) {
        return false;
    }
    useSM = version < 2 ? true : campos.Byte(kPosUsaSM) != 0;
    if (version > 3) {
        const std::string rotulo = campos.TextoAteNul(kPosRotulo, kTamanhoRotulo);
        pTapeLabelLido = rotulo;
        if (pCheckLabel) {
            const WideString lido = texto::DeAnsi(rotulo);
            if (pTapeLabel.empty() && !rotulo.empty()) {
                throw EKAPTapeLabel(lido);
            }
            // pTapeLabel tem de ser prefixo do rótulo (a 9ª posição compara com NUL).
            for (size_t i = 0; i < pTapeLabel.size(); ++i) {
                const char naFita =
                    i < kTamanhoRotulo ? static_cast<char>(campos.Byte(kPosRotulo + i)) : '\0';
                if (pTapeLabel[i] != naFita) {
                    throw EKAPTapeLabel(lido);
                }
            }
        }
    }
    if (version < 5) {
        pUsarMediaManager = false;
        pNameMediaManager.clear();
        pNameMediaPool.clear();
        return true;
    }
    pUsarMediaManager = campos.Byte(kPosUsaMediaManager) != 0;
    if (pUsarMediaManager) {
        size_t pos = kPosNomeMediaManager;
        std::string gerenciador;
        WideString pool;
        bool cabe = campos.LeAnsi(pos, gerenciador);
        size_t posPool = pos + gerenciador.size();  // mais N bytes depois do nome
        if (!cabe || !campos.LeLargo(posPool, pool)) {
            return false;  // comprimentos que passam do bloco: não é um bloco do produto
        }
        pNameMediaManager = gerenciador;
        if (pCheckMediaPool && pNameMediaPool != pool) {
            throw EKAPInvalidMediaPool(pNameMediaPool, pool);
        }
    }
    return true;
}

void TKAPTape_KAP::ValidateTape() {
    try {
        ReadValidationBlock();
    } catch (const EKAPInvalidTape&) {
        _eKAPInvalidTape = true;
        Rewind();  // fita de outro programa: aceita sem mais perguntas
    } catch (const EKAPInvalidMediaPool&) {
        throw;
    } catch (const EKAPTapeLabel&) {
        throw;
    } catch (const EKAPTape& e) {
        HandleValidationError(e.pError);
    }
}

void TKAPTape_KAP::HandleValidationError(uint32_t codigo) {
    switch (codigo) {
        case 0:
            return;
        case plataforma::erro::kSemDados:  // fita virgem
            PrepareNewTape();
            return;
        case plataforma::erro::kTamanhoDeBlocoInvalido:
            throw EKAPInvalidTapeBlockSize(0);
        default:
            // Inclui 1107 (não particionado): a restauração não reparticiona nem
            // formata a fita que só deve ler.
            throw EKAPInvalidTape(codigo);
    }
}

void TKAPTape_KAP::PrepareNewTape() {
    WriteValidationBlock();
    CheckSMsErased();
}

void TKAPTape_KAP::CheckSMsErased() {
    bool achou = false;
    try {
        FindSM(1);
        achou = true;
    } catch (const EKAPTape&) {
        // o esperado: nenhum setmark depois do bloco novo
    }
    if (achou) {
        throw EKAPWriteTape(u"Problemas ao apagar os SMs.", 0);
    }
    if (GetCurrentPos() > 1) {
        SetCurrentPos(1);
    }
}
