// A caixa de mensagem do programa (estilos e respostas da caixa do sistema).
#pragma once

#include <cstdint>

#include "base/Texto.h"

class QWidget;

// Mostra a caixa, modal para a aplicação, sobre a janela ativa (assim ela abre no
// monitor onde o usuário está) e devolve o botão (1 OK, 2 Cancelar, 6 Sim, 7 Não).
// Texto e legenda vão até 1023 caracteres. Estilos: botões nos bits 0-3 (0 OK,
// 1 OK/Cancelar, 3 Sim/Não/Cancelar, 4 Sim/Não), ícone nos bits 4-6, 0x40000 no
// topo. Sem dono: a janela ativa da aplicação.
int ExibeMensagemQt(const WideString& texto, const WideString& caption, uint32_t flags,
                    QWidget* dono = nullptr);

// Nome do objeto da caixa (os testes a acham por ele).
inline constexpr const char* kNomeCaixaDeMensagem = "caixaDeMensagem";
