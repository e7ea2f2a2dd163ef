export { createPetScene } from "./createPetScene";
export type { PetSceneOptions } from "./createPetScene";
export type { PetScene, PetState, SceneOptions } from "./petScene";
