#include "foundation/Seguranca.h"

#include "foundation/RegrasDeCaminho.h"
#include "platform/Arquivos.h"
#include "platform/BackupStreams.h"
#include "platform/CodigosErro.h"

void GravaSeguranca(const WideString& path, const void* data, uint32_t size) {
    plataforma::Arquivo f;
    if (plataforma::Arquivo::Abre(
            CaminhoLongo(path), plataforma::Acesso::Leitura, plataforma::Compartilhamento::Escrita,
            plataforma::Criacao::SoExistente, f, true) != plataforma::erro::kSucesso) {
        return;
    }
    plataforma::ContextoBackupWrite contexto;
    uint32_t consumidos = 0;
    (void)contexto.Grava(f, data, size, consumidos, true);
    contexto.Aborta();
}
