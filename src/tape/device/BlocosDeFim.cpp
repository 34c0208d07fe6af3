// Blocos de fim de partição e de fim de volume; a busca do setmark alternativo.
#include <cstring>

#include "foundation/Erros.h"
#include "platform/CodigosErro.h"
#include "tape/device/CamposDeBloco.h"
#include "tape/device/FitaKAP.h"

namespace {

constexpr char kFimDeParticao[] = "K.A.P. Backup - backup volume partition end";
constexpr char kFimDeVolume[] = "K.A.P. Backup - backup volume end";
const char16_t* const kMsgFimDeVolume = u"Problemas ao ler o bloco de final de volume.";

TBlocoDeFita BlocoComTexto(int32_t tamanho, const char* texto) {
    CamposDeBloco campos(static_cast<size_t>(tamanho));
    campos.Bytes(0, texto, std::strlen(texto));
    return campos.Bloco();
}

// A mensagem sem o texto do sistema que o construtor de EKAPReadTape acrescenta.
WideString SemTextoDoSistema(const EKAPTape& e) {
    const WideString sufixo = TextoErroWindows(e.pError);
    const WideString& msg = e.pMsg;
    if (!sufixo.empty() && msg.size() >= sufixo.size() &&
        msg.compare(msg.size() - sufixo.size(), sufixo.size(), sufixo) == 0) {
        return msg.substr(0, msg.size() - sufixo.size());
    }
    return msg;
}

}  // namespace

TBlocoDeFita TKAPTape_KAP::CreateEndPartitionBlock() const {
    return BlocoComTexto(pBlockSize, kFimDeParticao);
}

TBlocoDeFita TKAPTape_KAP::CreateEndVolumeBlock() const {
    return BlocoComTexto(pBlockSize, kFimDeVolume);
}

bool TKAPTape_KAP::IsEndVolumeBlock(const TBlocoDeFita& bloco) const {
    return bloco == CreateEndVolumeBlock();
}

void TKAPTape_KAP::ReadEndPartitionBlock() {
    const TBlocoDeFita esperado = CreateEndPartitionBlock();
    TBlocoDeFita lido;
    if (LeBlocoDeControle(lido) != 0 || lido != esperado) {
        throw EKAPTapeLastBlock(kMsgFimDeVolume);
    }
}

void TKAPTape_KAP::ReadEndVolumeBlock() {
    TBlocoDeFita lido;
    const uint32_t codigo = LeBlocoDeControle(lido);
    if (codigo != 0) {
        throw EKAPReadTape(kMsgFimDeVolume, codigo);
    }
    if (!IsEndVolumeBlock(lido)) {
        throw EKAPInvalidTape(0);
    }
}

void TKAPTape_KAP::FindAlternativeSM() {
    bool depoisDeFilemark = false;  // a leitura anterior já passou um filemark
    for (;;) {
        if (!depoisDeFilemark) {
            try {
                FindFM(1);
            } catch (const EKAPTape& e) {
                throw EKAPTape(u"FindAlternativeSM() - " + e.pMsg, e.pError);
            }
        }
        try {
            ReadEndVolumeBlock();
            return;  // logo depois do bloco de fim de volume
        } catch (const EKAPReadTape& e) {
            if (e.pError != plataforma::erro::kMarcaDeArquivo) {
                throw EKAPReadTape(u"FindAlternativeSM() - " + SemTextoDoSistema(e), e.pError);
            }
            // Outro filemark: a fita já está depois dele; o bloco seguinte pode ser
            // o de fim de volume, então lê sem procurar outro filemark.
            depoisDeFilemark = true;
        } catch (const EKAPInvalidTape&) {
            depoisDeFilemark = false;  // um bloco comum depois do filemark
        }
    }
}
