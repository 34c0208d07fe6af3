// Estado do processo que as funções de leitura e gravação dos descompressores
// dividem com o motor ZIP, o leitor de fita, os coordenadores e a janela de
// progresso. Um só objeto, reiniciado por estado::ReiniciaTudo() (ou Reinicia()).
#pragma once

#include <atomic>
#include <cstdint>

#include "base/EstadoGlobal.h"

struct TEstadoRestauracao : estado::Reiniciavel {
    // O usuário pediu para parar (janela de progresso ou pedido de disco recusado).
    std::atomic<bool> cancelamentoPedido{false};
    // Bytes dos arquivos já terminados nesta restauração (mantido pelo coordenador).
    std::atomic<int64_t> bytesRestaurados{0};
    // bytesRestaurados + o que já foi gravado do arquivo atual.
    std::atomic<int64_t> totalProcessado{0};
    std::atomic<int64_t> arquivosRestaurados{0};
    // A gravação de backup também restaura os dados de segurança.
    std::atomic<bool> restaurandoACL{false};
    // Gravar os dados com gravações simples em vez da gravação de backup.
    std::atomic<bool> naoUsarBackupWrite{false};

    // Volta tudo ao estado de partida.
    void Reinicia() override;
    // Limpa o pedido de cancelamento (abertura de um arquivo ZIP, início de uma
    // restauração de fita).
    void LimpaInterrupcao();
};

extern TEstadoRestauracao restauracao;
