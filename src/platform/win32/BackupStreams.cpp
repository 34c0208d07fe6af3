// Gravação de backup no Windows: os bytes conferidos pelo percurso comum (limites,
// cabeçalhos malformados, falhas injetadas) vão à BackupWrite do sistema, que
// aplica dados, fluxos alternativos, blocos esparsos e segurança. Quando o sistema
// não oferece a chamada (50 ou 120 numa primeira chamada vazia), o contexto aplica ele mesmo
// os dados e os blocos esparsos pelo arquivo aberto; os fluxos alternativos e a
// segurança contam como perdidos (Perdas), e os bytes do arquivo saem exatos do
// mesmo jeito.
#include "platform/BackupStreams.h"

#include "platform/CodigosErro.h"
#include "platform/win32/Win32.h"

namespace plataforma {

namespace {
constexpr uint32_t kNaoImplementada = 120;  // ERROR_CALL_NOT_IMPLEMENTED
}

// O contexto da chamada do sistema e o arquivo em que ele vive; liberado com a
// chamada "abortar", como o sistema pede.
class ChamadaDeBackupDoSistema {
  public:
    ~ChamadaDeBackupDoSistema() {
        if (pContexto != nullptr) {
            DWORD nada = 0;
            ::BackupWrite(pArquivo, nullptr, 0, &nada, TRUE, FALSE, &pContexto);
        }
    }
    HANDLE pArquivo = INVALID_HANDLE_VALUE;
    LPVOID pContexto = nullptr;
};

void LiberaChamadaDeBackup::operator()(ChamadaDeBackupDoSistema* chamada) const {
    delete chamada;
}

uint32_t ContextoBackupWrite::GravaNoSistema(const uint8_t* p, uint32_t n, uint32_t& consumidos) {
    if (!pSistema && !pSemChamadaDoSistema) {
        // Na primeira gravação, uma chamada vazia diz se o sistema tem a
        // BackupWrite, antes que o percurso conte qualquer byte.
        pSistema.reset(new ChamadaDeBackupDoSistema);
        pSistema->pArquivo = win32::Handle(pIdentificador);
        DWORD nada = 0;
        if (!::BackupWrite(pSistema->pArquivo, const_cast<uint8_t*>(p), 0, &nada, FALSE, FALSE,
                           &pSistema->pContexto)) {
            const uint32_t e = win32::UltimoErro();
            if (e != erro::kNaoSuportado && e != kNaoImplementada) {
                return Falha(e);
            }
            pSistema.reset();
            pSemChamadaDoSistema = true;
        }
        pAplica = pSemChamadaDoSistema;
    }
    if (pSemChamadaDoSistema) {
        return Consome(p, n, consumidos);  // o sistema não tem a chamada: aplica aqui
    }
    uint32_t conferidos = 0;
    const uint32_t conferencia = Consome(p, n, conferidos);
    pSistema->pArquivo = win32::Handle(pIdentificador);
    DWORD gravados = 0;
    if (conferidos > 0 &&
        !::BackupWrite(pSistema->pArquivo, const_cast<uint8_t*>(p), conferidos, &gravados, FALSE,
                       pProcessarSeguranca ? TRUE : FALSE, &pSistema->pContexto)) {
        return Falha(win32::UltimoErro());
    }
    consumidos = gravados;
    return conferencia;
}

uint32_t ContextoBackupWrite::GravaDados(const uint8_t* p, uint32_t n, uint64_t posicao) {
    const HANDLE h = win32::Handle(pIdentificador);
    while (n > 0) {
        OVERLAPPED em{};
        em.Offset = static_cast<DWORD>(posicao);
        em.OffsetHigh = static_cast<DWORD>(posicao >> 32);
        DWORD agora = 0;
        if (!::WriteFile(h, p, n, &agora, &em)) {
            return win32::UltimoErro();
        }
        if (agora == 0) {
            return erro::kDiscoCheio2;
        }
        p += agora;
        n -= agora;
        posicao += agora;
    }
    return erro::kSucesso;
}

uint32_t ContextoBackupWrite::EstendeAte(uint64_t tamanho) {
    const HANDLE h = win32::Handle(pIdentificador);
    LARGE_INTEGER atual{};
    if (!::GetFileSizeEx(h, &atual)) {
        return win32::UltimoErro();
    }
    if (static_cast<uint64_t>(atual.QuadPart) >= tamanho) {
        return erro::kSucesso;
    }
    LARGE_INTEGER fim{};
    fim.QuadPart = static_cast<LONGLONG>(tamanho);
    if (!::SetFilePointerEx(h, fim, nullptr, FILE_BEGIN) || !::SetEndOfFile(h)) {
        return win32::UltimoErro();
    }
    return erro::kSucesso;
}

// Sem a chamada do sistema não há onde pôr fluxos alternativos nem segurança:
// contam como perdidos (com a chamada, o próprio sistema os aplica).
bool ContextoBackupWrite::GravaAtributo() {
    return false;
}

bool ContextoBackupWrite::FluxosEmArquivosNoSistema() const {
    return false;
}

bool ContextoBackupWrite::OcupadoNoDisco(uint64_t& bytes) const {
    FILE_STANDARD_INFO info{};
    if (!::GetFileInformationByHandleEx(win32::Handle(pIdentificador), FileStandardInfo, &info,
                                        sizeof info)) {
        return false;
    }
    bytes = static_cast<uint64_t>(info.AllocationSize.QuadPart);
    return true;
}

}  // namespace plataforma
