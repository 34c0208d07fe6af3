#include "tape/format/RegistroDeFita.h"

WideString MensagemDeRegistroDanificado(WideStringView registro) {
    return u"Problemas ao ler um " + WideString(registro) +
           u" - esta fita não foi gerada pelo K.A.P Backup ou está corrompida.";
}

void ExigeAssinatura(TBlockReader& leitor, std::string_view assinatura, const WideString& mensagem,
                     TKAPThread* thread) {
    if (!leitor.ReadSignature(assinatura, thread)) {
        throw EBVException(mensagem);
    }
}

void ExigeVersaoConhecida(uint16_t versao, uint16_t maiorConhecida) {
    if (versao > maiorConhecida) {
        throw EBVNewerVersion();
    }
}
