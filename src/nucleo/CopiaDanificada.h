// A cópia danificada: um arquivo cuja CRC não confere, quando o destino já tem um
// arquivo, nunca toma o lugar dele. Fica ao lado, com um nome que diz que está
// danificado ("nome (danificado).ext", depois "nome (danificado 2).ext"...; sem
// extensão, "nome (danificado)"), e a mensagem do CRC diz onde.
#pragma once

#include "base/Texto.h"
#include "foundation/Erros.h"

// O nome da cópia número n (1, 2...) ao lado do destino.
WideString NomeDaCopiaDanificada(const WideString& destino, unsigned numero);

// O que a mensagem do CRC ganha: onde a cópia ficou (vazio: não houve nome livre
// para ela, e ela não ficou) e que o arquivo existente não foi alterado.
WideString ComplementoDaCopiaDanificada(const WideString& copia);

// O CRC que não confere com um arquivo já no destino: a mensagem é a do CRC com o
// complemento; Complemento() é só ele, para quem monta o próprio texto da falha.
class EDCLCRCAoLado : public EDCLCRC {
  public:
    EDCLCRCAoLado(const WideString& textoDoCrc, WideString complemento)
        : EDCLCRC(textoDoCrc + complemento), pComplemento(std::move(complemento)) {}
    const WideString& Complemento() const { return pComplemento; }
    std::exception_ptr CreateCopy() const override;

  private:
    EDCLCRCAoLado(WideString mensagem, WideString complemento, int)
        : EDCLCRC(std::move(mensagem)), pComplemento(std::move(complemento)) {}

    WideString pComplemento;
};
