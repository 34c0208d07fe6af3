// Registro no POSIX: montado na hora, a cada pedido, a partir do sistema.
#include "platform/Registro.h"
#include "platform/posix/RegistroScsi.h"

namespace plataforma {

namespace {

class RegistroPosix : public FonteDoRegistro {
  public:
    explicit RegistroPosix(MontadorDoRegistro montaHardware)
        : pMontaHardware(std::move(montaHardware)) {}

    std::shared_ptr<const NoDoRegistro> Raiz(RaizDoRegistro raiz) override {
        auto no = std::make_shared<NoDoRegistro>();
        if (raiz == RaizDoRegistro::HKEY_CLASSES_ROOT) {
            // O navegador padrão é o abridor da área de trabalho.
            no->Caminho(u"http\\shell\\open\\command").DefineTexto(u"", u"xdg-open");
        } else if (pMontaHardware) {
            pMontaHardware(*no);
        }
        return no;
    }

  private:
    MontadorDoRegistro pMontaHardware;
};

}  // namespace

std::shared_ptr<FonteDoRegistro> FontePosixDoRegistro(MontadorDoRegistro montaHardware) {
    return std::make_shared<RegistroPosix>(std::move(montaHardware));
}

// Por padrão, HKLM traz o mapa SCSI das fitas do sistema e as unidades virtuais.
std::shared_ptr<FonteDoRegistro> FontePadraoDoRegistro() {
    return FontePosixDoRegistro(MontadorDeFitas());
}

}  // namespace plataforma
