#include "dialogs/TextoDeMensagem.h"

WideString CortaTextoDeMensagem(const WideString& texto) {
    if (texto.size() <= kLimiteTextoDeMensagem) {
        return texto;
    }
    size_t corte = kLimiteTextoDeMensagem;
    const char16_t ultimo = texto[corte - 1];
    if (ultimo >= 0xD800 && ultimo <= 0xDBFF) {
        --corte;  // a metade alta ficaria sozinha
    }
    return texto.substr(0, corte);
}
