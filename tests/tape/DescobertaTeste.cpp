// Descoberta dos drives pelo registro (árvores montadas pelo teste e o mapa SCSI
// do POSIX sobre um sysfs de mentira), textos da lista e a lista suspensa.
#include <gtest/gtest.h>

#include "DispositivoFalsoTeste.h"
#include "platform/Registro.h"
#ifndef _WIN32
#include "platform/posix/RegistroScsi.h"
#endif
#include "tape/device/Descoberta.h"

using namespace plataforma;

namespace {

class Descoberta : public TesteDeDispositivo {
  protected:
    void SetUp() override {
        TesteDeDispositivo::SetUp();
        registro = std::make_shared<RegistroNaMemoria>();
        DefineFonteDoRegistro(registro);
    }
    NoDoRegistro& Hklm() { return registro->Arvore(RaizDoRegistro::HKEY_LOCAL_MACHINE); }
    void Scsi(const WideString& porta, const WideString& barramento, int alvo, int lun,
              const WideString& nome, const WideString& identificador,
              const WideString& serial = u"") {
        NoDoRegistro& u = Hklm().Caminho(u"HARDWARE\\DEVICEMAP\\Scsi\\" + porta + u"\\" +
                                         barramento + u"\\Target Id " + texto::Decimal(alvo) +
                                         u"\\Logical Unit Id " + texto::Decimal(lun));
        u.DefineTexto(u"DeviceName", nome);
        u.DefineTexto(u"Identifier", identificador);
        if (!serial.empty()) {
            u.DefineTexto(u"SerialNumber", serial);
        }
    }
    void Usb(const WideString& modelo, const WideString& instancia, const WideString& descricao) {
        Hklm()
            .Caminho(u"SYSTEM\\CurrentControlSet\\Enum\\USBSTOR\\" + modelo + u"\\" + instancia)
            .DefineTexto(u"DeviceDesc", descricao);
    }
    std::vector<WideString> Textos(const TTapeDrivesInfoList& lista) {
        std::vector<WideString> t;
        for (size_t i = 0; i < lista.Count(); ++i) {
            t.push_back(texto::Decimal(lista.Items(i).TapeID()) + u"=" + lista.Items(i).IDString());
        }
        return t;
    }

    std::shared_ptr<RegistroNaMemoria> registro;
};

TEST_F(Descoberta, SemDrives) {
    TKAPMediumControl_KAP controle;
    EXPECT_FALSE(controle.TapeExists());  // não monta a lista
    EXPECT_EQ(controle.TapeDrivesInfo().Count(), 0u);
    EXPECT_FALSE(controle.TapeExists());
}

TEST_F(Descoberta, MapaScsiEUsb) {
    Scsi(u"Scsi Port 0", u"Scsi Bus 0", 3, 0, u"Tape1", u"HP Ultrium 5-SCSI");
    Scsi(u"Scsi Port 1", u"Scsi Bus 2", 5, 0, u"TAPE0", u"ULTRIUM 4   ");
    Scsi(u"Scsi Port 1", u"Scsi Bus 2", 6, 0, u"Disk0", u"Disco");        // não é fita
    Scsi(u"Scsi Port 1", u"Scsi Bus 2", 7, 1, u"Changer0", u"Trocador");  // nem este
    Scsi(u"Scsi Port 1", u"Scsi Bus 2", 8, 0, u"TapeX", u"Malformado");   // número inválido
    Scsi(u"Scsi Port 2", u"Scsi Bus 0", 1, 0, u"tape7", u"DAT", u"HU1234ABCD");
    Usb(u"Sequential&Ven_X&Prod_Y", u"0001", u"Unidade de fita USB");
    Usb(u"Sequential&Ven_X&Prod_Y", u"0002", u"Unidade de fita USB");
    Usb(u"Disk&Ven_Z", u"0003", u"Pendrive");  // não examinado
    TKAPMediumControl_KAP controle;
    const TTapeDrivesInfoList& lista = controle.TapeDrivesInfo();
    const std::vector<WideString> esperado = {
        u"0=ULTRIUM 4 (HA: 2, ID: 5, LUN: 0, PORT: 1)",
        u"0=tape0 Unidade de fita USB (USB)",
        u"1=HP Ultrium 5-SCSI (HA: 0, ID: 3, LUN: 0, PORT: 0)",
        u"1=tape1 Unidade de fita USB (USB)",
        u"7=HU1234ABCD - DAT",
    };
    EXPECT_EQ(Textos(lista), esperado);
    EXPECT_TRUE(controle.TapeExists());
    EXPECT_EQ(&controle.TapeDrivesInfo(), &lista);  // montada uma vez só
    EXPECT_EQ(lista.Items(1).TipoDrive(), _tdf_usb);
    EXPECT_EQ(lista.Items(1).HA(), -1);
}

TEST_F(Descoberta, NumeroDoBarramento) {
    struct Caso {
        const char16_t* barramentos[2];
        int esperado[2];
    };
    const Caso casos[] = {
        {{u"Scsi Bus 4", u"Scsi Bus 9"}, {4, 9}},
        {{u"Scsi Bus X", u"Scsi Bus 3"}, {0, 3}},  // não é número: 0
        {{u"Scsi Bus 5", u"Zona"}, {5, 5}},        // nome curto (listado depois): fica o último
    };
    for (const auto& c : casos) {
        Reinicia();
        registro = std::make_shared<RegistroNaMemoria>();
        DefineFonteDoRegistro(registro);
        Scsi(u"Scsi Port 0", c.barramentos[0], 0, 0, u"Tape0", u"A");
        Scsi(u"Scsi Port 0", c.barramentos[1], 0, 0, u"Tape1", u"B");
        TTapeDrivesInfoList lista;
        lista.LoadTapeDrives();
        ASSERT_EQ(lista.Count(), 2u);
        EXPECT_EQ(lista.Items(0).HA(), c.esperado[0]) << texto::ParaUtf8(c.barramentos[0]);
        EXPECT_EQ(lista.Items(1).HA(), c.esperado[1]) << texto::ParaUtf8(c.barramentos[1]);
    }
}

TEST_F(Descoberta, IDString) {
    struct Caso {
        TTapeDriveInfo drive;
        const char16_t* esperado;
    };
    const Caso casos[] = {
        {{0, 3, 0, 1, u"HP Ultrium 5-SCSI", 0, _tdf_scsi, u""},
         u"HP Ultrium 5-SCSI (HA: 0, ID: 3, LUN: 0, PORT: 1)"},
        {{0, 3, 0, 1, u"HP Ultrium 5-SCSI", 0, _tdf_scsi, u"HU1234ABCD"},
         u"HU1234ABCD - HP Ultrium 5-SCSI"},
        {{-1, -1, -1, -1, u"tape0 Unidade de fita USB", 0, _tdf_usb, u""},
         u"tape0 Unidade de fita USB (USB)"},
        {{2, 5, 0, 1, WideString(u"ULTRIUM 4   \0\0", 14), 0, _tdf_scsi, u""},
         u"ULTRIUM 4 (HA: 2, ID: 5, LUN: 0, PORT: 1)"},
        {{0, 0, 0, 0, u" ", 0, _tdf_scsi, u"S"}, u"S -  "},  // um caractere fica
    };
    for (const auto& c : casos) {
        EXPECT_EQ(c.drive.IDString(), c.esperado);
    }
}

TEST_F(Descoberta, ListaSuspensa) {
    TTapeDrivesInfoList duas;
    duas.Add(std::make_unique<TTapeDriveInfo>(0, 3, 0, 1, u"LTO  ", 0, _tdf_scsi, u""));
    duas.Add(std::make_unique<TTapeDriveInfo>(0, 4, 0, 1, u"DAT", 1, _tdf_scsi, u"SN2"));
    TTapeDrivesInfoList uma;
    uma.Add(std::make_unique<TTapeDriveInfo>(2, 5, 0, 1, u"ULTRIUM 4  ", 0, _tdf_scsi, u"SN9"));
    TTapeDrivesInfoList vazia;

    TComboDeDrives combo = FillDrivesCombo(nullptr, &duas);
    ASSERT_EQ(combo.itens.size(), 2u);
    EXPECT_EQ(combo.selecionado, -1);
    EXPECT_EQ(combo.itens[1].drive, &duas.Items(1));
    EXPECT_EQ(combo.itens[1].texto, u"SN2 - DAT");

    struct Caso {
        TTapeDriveInfo preferido;
        const TTapeDrivesInfoList* lista;
        int selecionado;
        size_t itens;
    };
    const Caso casos[] = {
        {{0, 4, 0, 1, u"", 0, _tdf_scsi, u"SN2"}, &duas, 1, 2},    // pelo número de série
        {{0, 9, 0, 1, u"", 0, _tdf_scsi, u"SN7"}, &duas, -1, 2},   // série desconhecida
        {{0, 3, 0, 1, u"X", 0, _tdf_scsi, u""}, &duas, 0, 2},      // pelo endereço
        {{7, 7, 7, 7, u"DAT  ", 0, _tdf_scsi, u""}, &duas, 1, 2},  // pelo produto
        {{7, 7, 7, 7, u"Outro", 0, _tdf_scsi, u""}, &duas, -1, 2},
        {{-1, -1, -1, -1, u"", 0, _tdf_scsi, u""}, &uma, 0, 1},  // copia o único
        {{-1, -1, -1, -1, u"", 0, _tdf_scsi, u""}, &vazia, -1, 0},
        {{1, 2, 0, 0, u"Guardado", 0, _tdf_scsi, u""}, &vazia, 0, 1},  // só o preferido
        {{1, 2, 0, 0, u"Guardado", 0, _tdf_scsi, u""}, nullptr, 0, 1},
    };
    for (const auto& c : casos) {
        TTapeDriveInfo preferido = c.preferido;
        combo = FillDrivesCombo(&preferido, c.lista);
        EXPECT_EQ(combo.selecionado, c.selecionado) << texto::ParaUtf8(c.preferido.ProductID());
        EXPECT_EQ(combo.itens.size(), c.itens);
    }
    TTapeDriveInfo preferido(-1, -1, -1, -1, u"", 0, _tdf_scsi, u"");
    FillDrivesCombo(&preferido, &uma);
    EXPECT_EQ(preferido.ID(), 5);
    EXPECT_EQ(preferido.HA(), 2);
    EXPECT_EQ(preferido.ProductID(), u"ULTRIUM 4");
    EXPECT_EQ(preferido.Serial(), u"SN9");
    TTapeDriveInfo guardado(1, 2, 0, 0, u"Guardado", 0, _tdf_scsi, u"");
    combo = FillDrivesCombo(&guardado, nullptr);
    ASSERT_EQ(combo.itens.size(), 1u);
    EXPECT_EQ(combo.itens[0].drive, nullptr);
    EXPECT_EQ(combo.itens[0].texto, u"Guardado (HA: 1, ID: 2, LUN: 0, PORT: 0)");
}

TEST_F(Descoberta, MediumControlDoProcessoReiniciavel) {
    Scsi(u"Scsi Port 0", u"Scsi Bus 0", 0, 0, u"Tape0", u"A");
    mediumControl.Cria();
    EXPECT_EQ(mediumControl->TapeDrivesInfo().Count(), 1u);
    estado::ReiniciaTudo();
    EXPECT_FALSE(mediumControl.Existe());
}

// O mapa SCSI do POSIX sai do /sys/class/scsi_tape (só no Linux).
#ifndef _WIN32
TEST_F(Descoberta, MapaScsiDoPosix) {
    namespace fs = std::filesystem;
    const fs::path sysfs = pasta / "scsi_tape";
    auto dispositivo = [&](const std::string& hctl, const std::string& vendor,
                           const std::string& model, const std::string& rev) {
        const fs::path d = pasta / "devices" / hctl;
        fs::create_directories(d);
        GravaArquivoInteiro(d / "vendor", vendor + "\n");
        GravaArquivoInteiro(d / "model", model + "\n");
        GravaArquivoInteiro(d / "rev", rev + "\n");
        return d;
    };
    auto fita = [&](const std::string& nome, const fs::path& d) {
        fs::create_directories(sysfs / nome);
        fs::create_directory_symlink(d, sysfs / nome / "device");
    };
    const fs::path hp = dispositivo("2:0:3:0", "HP", "Ultrium 5-SCSI", "Z6ED");
    fita("st0", hp);
    fita("nst0", hp);  // o mesmo drive sem rebobinar
    fita("st0a", hp);
    fita("st1", dispositivo("0:0:5:1", "IBM     ", "ULT3580-TD4     ", "A232"));
    fita("st2", pasta / "devices" / "naoexiste");  // link quebrado: ignorado

    auto cfg = Configuracao({});
    cfg.identificador = u"Fita virtual";
    UnidadesDeFita::Global().RegistraVirtual(40, cfg);
    DefineFonteDoRegistro(FontePosixDoRegistro(MontadorDeFitas(sysfs)));

    TTapeDrivesInfoList lista;
    lista.LoadTapeDrives();
    const std::vector<WideString> esperado = {
        u"0=HP      Ultrium 5-SCSI  Z6ED (HA: 0, ID: 3, LUN: 0, PORT: 1)",
        u"1=IBM     ULT3580-TD4     A232 (HA: 0, ID: 5, LUN: 1, PORT: 0)",
        u"40=Fita virtual (HA: 0, ID: 8, LUN: 1, PORT: 2)",
    };
    EXPECT_EQ(Textos(lista), esperado);
}
#endif

}  // namespace
