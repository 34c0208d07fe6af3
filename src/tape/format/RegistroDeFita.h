// Ajudas comuns aos carregadores dos registros do formato de fita.
#pragma once

#include <string_view>

#include "tape/format/LeitorDeBlocos.h"

// "Problemas ao ler um " + registro + " - esta fita não foi gerada pelo K.A.P Backup ou está
// corrompida."
WideString MensagemDeRegistroDanificado(WideStringView registro);

// Lê a assinatura; diferente: EBVException(mensagem).
void ExigeAssinatura(TBlockReader& leitor, std::string_view assinatura, const WideString& mensagem,
                     TKAPThread* thread = nullptr);

// Versão acima da maior conhecida: EBVNewerVersion.
void ExigeVersaoConhecida(uint16_t versao, uint16_t maiorConhecida);

// Roda a carga; um registro truncado ou com comprimento impossível
// (EBVRegistroInvalido) sai como EBVException com a mensagem do registro.
template <class Carga>
void CarregaRegistro(const WideString& mensagem, Carga&& carga) {
    try {
        carga();
    } catch (const EBVRegistroInvalido&) {
        throw EBVException(mensagem);
    }
}
