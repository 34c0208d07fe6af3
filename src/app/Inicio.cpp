#include "app/Inicio.h"

#include "config/Configuracao.h"
#include "foundation/Log.h"
#include "foundation/Utilitarios.h"
#include "platform/UnidadesDeFita.h"
#include "tape/device/Descoberta.h"
#include "tape/device/FitaKAP.h"

namespace {

constexpr uint32_t kBlocoPadrao = 16384;

const char* const kPrivilegios[] = {"SeBackupPrivilege", "SeRestorePrivilege",
                                    "SeTakeOwnershipPrivilege", "SeSecurityPrivilege"};

bool DrivePodeEjetarDaConfiguracao() {
    return configuracao.Existe() && configuracao->DrivePodeEjetar();
}

}  // namespace

TResultadoInicio IniciaProcesso() {
    TResultadoInicio r;
    for (const char* p : kPrivilegios) {
        (void)AjustaPrivilegio(W(p), true);  // sem aviso quando não há
    }
    logger.Cria<TLoggerSingle>(u"KAPRestaura.log");
    r.avisoDaPastaDeEstado = AvisoDaPastaDeEstado();
    r.avisos = CarregaUnidadesDoIni();
    std::vector<WideString> paraOLog = r.avisos;
    if (!r.avisoDaPastaDeEstado.empty()) {
        paraOLog.insert(paraOLog.begin(), r.avisoDaPastaDeEstado);
    }
    for (const auto& aviso : paraOLog) {
        RegistraSemFalhar(_WARNING, u"Inicio", aviso);
    }
    if (const WideString ini = ArquivoIniDoPrograma(); !ini.empty()) {
        plataforma::UnidadesDeFita::Global().CarregaDoIni(ini);
    }
    DefineLeituraDrivePodeEjetar(&DrivePodeEjetarDaConfiguracao);
    configuracao.Cria();
    mediumControl.Cria();
    configuracao->SetTamanhoBlocoFita(TamanhoDeBlocoProposto());
    return r;
}

uint32_t TamanhoDeBlocoProposto() {
    try {
        TTapeDrivesInfoList& drives = mediumControl->TapeDrivesInfo();
        if (drives.Count() != 1) {
            return kBlocoPadrao;
        }
        return TKAPTape_KAP::DefaultBlockSize(drives.Items(0).TapeID(), kBlocoPadrao);
    } catch (...) {
        return kBlocoPadrao;
    }
}
