// O dono de um arquivo aberto: destruir fecha, mover passa o identificador (a
// abertura e o fechamento são de cada sistema).
#include "platform/Arquivos.h"

namespace plataforma {

Arquivo::~Arquivo() {
    Fecha();
}

Arquivo::Arquivo(Arquivo&& outro) noexcept : pId(outro.pId), pVigiado(outro.pVigiado) {
    outro.pId = kSemIdentificador;
}

Arquivo& Arquivo::operator=(Arquivo&& outro) noexcept {
    if (this != &outro) {
        Fecha();
        pId = outro.pId;
        pVigiado = outro.pVigiado;
        outro.pId = kSemIdentificador;
    }
    return *this;
}

uint32_t Arquivo::Le(void* destino, uint32_t n, uint32_t& lidos) {
    return LeAte(static_cast<char*>(destino), n, lidos, -1);
}

uint32_t Arquivo::LeEm(uint64_t deslocamento, void* destino, uint32_t n, uint32_t& lidos) {
    return LeAte(static_cast<char*>(destino), n, lidos, static_cast<int64_t>(deslocamento));
}

}  // namespace plataforma
