// O dono de um arquivo aberto: destruir fecha, mover passa o identificador; ler e
// gravar conferem o identificador e as falhas injetadas (a abertura, o fechamento e
// as chamadas de leitura e gravação são de cada sistema).
#include "platform/Arquivos.h"
#include "platform/CodigosErro.h"
#include "platform/FalhasInjetadas.h"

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

uint32_t Arquivo::ConfereLeitura(uint32_t& lidos) const {
    lidos = 0;
    if (!Aberto()) {
        return erro::kIdentificadorInvalido;
    }
    return falhas::ConfereVigiado(falhas::Chamada::Le, pVigiado);
}

uint32_t Arquivo::LeAte(char* p, uint32_t n, uint32_t& lidos, int64_t deslocamento) {
    if (uint32_t r = ConfereLeitura(lidos)) {
        return r;
    }
    return LeDoSistema(p, n, lidos, deslocamento);
}

uint32_t Arquivo::LeEm(uint64_t deslocamento, void* a, uint32_t na, void* b, uint32_t nb,
                       uint32_t& lidos) {
    if (uint32_t r = ConfereLeitura(lidos)) {
        return r;
    }
    return LeEmDoisDoSistema(deslocamento, static_cast<char*>(a), na, static_cast<char*>(b), nb,
                             lidos);
}

uint32_t Arquivo::Grava(const void* origem, uint32_t n, uint32_t& gravados) {
    gravados = 0;
    if (!Aberto()) {
        return erro::kIdentificadorInvalido;
    }
    if (uint32_t r = falhas::ConfereVigiado(falhas::Chamada::Grava, pVigiado)) {
        if (r != falhas::kGravacaoCurta) {
            return r;
        }
        n /= 2;  // gravação curta: metade, e sucesso
    }
    return GravaNoSistema(static_cast<const char*>(origem), n, gravados);
}

uint32_t Arquivo::Le(void* destino, uint32_t n, uint32_t& lidos) {
    return LeAte(static_cast<char*>(destino), n, lidos, -1);
}

uint32_t Arquivo::LeEm(uint64_t deslocamento, void* destino, uint32_t n, uint32_t& lidos) {
    return LeAte(static_cast<char*>(destino), n, lidos, static_cast<int64_t>(deslocamento));
}

}  // namespace plataforma
