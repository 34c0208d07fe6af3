// A entrada dos descompressores num membro ZIP em restauração: os bytes
// comprimidos do membro, decifrados quando ele é cifrado.
//
// A fonte é uma TFonteZip: no motor, o leitor de discos (TLeitorDeDiscos), que
// passa sozinho ao próximo disco ou parte quando o atual acaba no meio do membro
// (pedindo o disco, em discos) e mantém o número do disco atual; nos testes,
// qualquer fonte. A saída é a TSaidaRestaurada do núcleo.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Texto.h"
#include "nucleo/Descompressao.h"
#include "zip/Criptografia.h"
#include "zip/RegistrosLeitura.h"

struct DCLParamsRec {
    TFonteZip* inputFileHandle = nullptr;  // o arquivo ZIP (disco ou parte atual)
    TZIPCripto* zipCripto = nullptr;       // membro cifrado: decifra o que é lido
    int64_t bytesYetToRead = 0;            // bytes comprimidos que faltam (sem o cabeçalho de 12)
};

class TEntradaDoMembro final : public TEntradaDecodificador {
  public:
    // atendeCancelamento: false na leitura adiantada, que só enche a memória (quem
    // grava é que atende o cancelamento, na hora de gravar).
    explicit TEntradaDoMembro(DCLParamsRec& params, bool atendeCancelamento = true)
        : pParams(params), pAtendeCancelamento(atendeCancelamento) {}

    // Entrega 0 quando o membro acabou (Concluida), o pedido de disco foi recusado
    // ou o cancelamento foi pedido (Cancelada), ou a fonte falhou ou acabou antes
    // do fim do membro (ErroDeLeitura; ErroDaFonte diz qual).
    size_t Le(uint8_t* buffer, size_t tamanho) override;
    TStatusDecodificacao Motivo() const override { return pMotivo; }

    // Depois de um ErroDeLeitura: o código do sistema (0: a fonte acabou antes).
    uint32_t ErroDaFonte() const { return pErro; }
    // Lê e descarta o que sobrou do membro (fluxo que terminou antes do fim
    // declarado), para chegar ao descritor de dados.
    void DescartaResto();

  private:
    DCLParamsRec& pParams;
    bool pAtendeCancelamento;
    TStatusDecodificacao pMotivo = TStatusDecodificacao::Concluida;
    uint32_t pErro = 0;
};
