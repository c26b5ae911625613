# The layers, bottom first: each folder is one layer, and a file in it may
# include only its own folder and the folders named on its line (ANY: every
# folder; only the launch, which names every scene). Adding a folder is one
# line here, placed where its layer sits (see ARCHITECTURE.md, "Layers").
# A folder that is not listed (tools/, tests/, bench/, fuzz/) is no layer:
# it is not checked, and no layer may include it.
#
# Read by cmake/CheckLayers.cmake, at every build that changed a source.
macro(layer folder)
    list(APPEND DICTION_LAYER_FOLDERS ${folder})
    set(DICTION_LAYER_MAY_INCLUDE_${folder} ${ARGN})
endmacro()

layer(base)
layer(platform)
layer(history   platform base)
layer(engine    platform base)
layer(worksheet)
layer(audio     platform base)
layer(app       engine platform base)
layer(ui        app platform base)
layer(menu      ui app audio engine platform base)
layer(builder   menu ui app audio engine platform base)
layer(favorites menu ui app audio engine platform base)
layer(trainer   menu ui app audio engine history worksheet platform base)
layer(progress  menu ui app audio engine history platform base)
layer(launch    ANY)
