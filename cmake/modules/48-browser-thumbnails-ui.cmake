# Subsystem 3, semio browser list: the list model of one page of semios.
target_sources(ordanix_browser_ui PRIVATE
  source/forms/USemioListModel.cpp)
