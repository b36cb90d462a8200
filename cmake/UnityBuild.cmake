# The files the unity build compiles on their own: each defines a file-local name (in an
# anonymous namespace, or static) that another file of its target defines too, and two such
# files in one batch do not compile. Renaming one of the names is the better mend; a file
# listed here costs a compiler run of its own.

# ordanix_unity_exclude(target files...): files relative to the target's source folder.
function(ordanix_unity_exclude target)
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(file IN LISTS ARGN)
    set_source_files_properties("${dir}/${file}" TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

ordanix_unity_exclude(ordanix_platform_archive TarGzip.cpp)
ordanix_unity_exclude(ordanix_foundation UFastKeysII.cpp)
ordanix_unity_exclude(ordanix_db USettingsDBAdmin.cpp USettingsDBUser.cpp UWindowsLoginUser.cpp)
ordanix_unity_exclude(ordanix_db_ui UfrmUserManager.cpp)
ordanix_unity_exclude(ordanix_symbols UUserSemios.cpp)
ordanix_unity_exclude(ordanix_drawing UFontAwesome.cpp UFontIcoFont.cpp UFontWeatherIcons.cpp
                                      UThickLines.cpp)
ordanix_unity_exclude(ordanix_sheets_ui USemioSheetLayoutControls.cpp)
ordanix_unity_exclude(ordanix_creator UDrawObjArrowBrace.cpp UDrawObjGraphic.cpp UDrawObjIcon.cpp)
ordanix_unity_exclude(ordanix_creator_ui USemioCreatorChangeCommands.cpp USemioCreatorBackgroundPanel.cpp)
ordanix_unity_exclude(ordanix_app_ui USheetCommandsRun.cpp)

ordanix_unity_exclude(ordanix_test_fakeservices FakeSharingServices.cpp)
ordanix_unity_exclude(ordanix_platform_graphics_tests EmfMetafile_test.cpp)
ordanix_unity_exclude(ordanix_foundation_tests UIntList_test.cpp UFastKeysSS_test.cpp)
ordanix_unity_exclude(ordanix_foundation_ui_tests UfrmListBoxDlg_test.cpp)
ordanix_unity_exclude(ordanix_symbols_tests UManageCustomSemios_test.cpp)
ordanix_unity_exclude(ordanix_symbols_ui_tests UfrmSemioDetails_test.cpp USemioListCommands_test.cpp)
ordanix_unity_exclude(ordanix_drawing_tests UThickLines_test.cpp UTimeTimerBitmap_test.cpp)
ordanix_unity_exclude(ordanix_online_cloud_tests UNimbaraOnline_test.cpp)
ordanix_unity_exclude(ordanix_app_tests UVersionChecker_test.cpp)

# Two types are named TSemioItemBorder: the view item's border (foundation/graphics) and the
# sheet item's border kind (sheets). A file that sees the first stays out of the batches of
# files that see the second.
ordanix_unity_exclude(ordanix_sheets_output USemioBackgroundFill.cpp)
ordanix_unity_exclude(ordanix_sheets_export USemioView.cpp)
ordanix_unity_exclude(ordanix_sheets_editor USemioFillPoints.cpp)
ordanix_unity_exclude(ordanix_sheets_export_tests USemioView_test.cpp)
