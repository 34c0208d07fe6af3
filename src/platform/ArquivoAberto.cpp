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

}  // namespace plataforma
